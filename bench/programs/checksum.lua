local function makeTable()
  local crcs = {}
  for n = 0, 255 do
    local c = n
    for k = 0, 7 do
      if c & 1 ~= 0 then
        c = 0xEDB88320 ~ (c >> 1)
      else
        c = c >> 1
      end
    end
    crcs[n] = c
  end
  return crcs
end

local function crc32(crcs, data)
  local crc = 0xFFFFFFFF
  for i = 1, #data do
    crc = crcs[(crc ~ data[i]) & 0xFF] ~ (crc >> 8)
  end
  return crc ~ 0xFFFFFFFF
end

function main()
  local crcs = makeTable()
  local data = {}
  for i = 0, 65535 do
    data[i + 1] = (i * 31 + (i >> 8)) & 0xFF
  end
  local sum = 0
  for round = 0, 15 do
    data[round + 1] = round
    sum = sum + (crc32(crcs, data) & 0xFFFF)
  end
  return sum
end
