function main()
  local sum = 0
  for i = 0, 1999 do
    for j = 0, 1999 do
      sum = (sum + i * j) & 0xFFFFF
    end
  end
  for start = 1, 29999 do
    local n = start
    while n ~= 1 do
      if n % 2 == 0 then
        n = n >> 1
      else
        n = 3 * n + 1
      end
      sum = sum + 1
    end
  end
  return sum
end
