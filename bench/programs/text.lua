local function makeLine(fields)
  local line = ""
  for i = 0, fields - 1 do
    if i > 0 then
      line = line .. ","
    end
    line = line .. "field" .. (i * 37) % 101
  end
  return line
end

local function split(text, separator)
  local parts = {}
  for part in string.gmatch(text, "[^" .. separator .. "]+") do
    parts[#parts + 1] = part
  end
  return parts
end

function main()
  local line = makeLine(40)
  local total = 0
  for round = 0, 4999 do
    local parts = split(line, ",")
    local joined = table.concat(parts, "; ")
    total = (total + #joined + #parts + #parts[round % #parts + 1]) % 1000003
  end
  return total
end
