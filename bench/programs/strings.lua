function main()
  local pieces = {}
  for i = 0, 99999 do
    pieces[#pieces + 1] = "item " .. i % 1000 .. ";"
  end
  local text = table.concat(pieces)

  local hits = 0
  local at = text:find("99;", 1, true)
  while at do
    hits = hits + 1
    at = text:find("99;", at + 1, true)
  end

  local sum = 0
  for i = 1, #text do
    sum = (sum * 31 + text:byte(i)) % 65521
  end

  for i = 1, 300000 do
    if text:sub(i, i + 3) == "item" then
      hits = hits + 1
    end
  end

  local parts = {}
  for part in text:gmatch("[^;]+") do
    parts[#parts + 1] = part
  end
  return hits + sum + #parts
end
