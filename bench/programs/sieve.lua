local function sieve(limit)
  local prime = {}
  for i = 0, limit do
    prime[i] = true
  end
  prime[0] = false
  prime[1] = false
  local i = 2
  while i * i <= limit do
    if prime[i] then
      for j = i * i, limit, i do
        prime[j] = false
      end
    end
    i = i + 1
  end
  local count = 0
  for i = 0, limit do
    if prime[i] then
      count = count + 1
    end
  end
  return count
end

function main()
  local sum = 0
  for round = 0, 3 do
    sum = sum + sieve(250000 + round)
  end
  return sum
end
