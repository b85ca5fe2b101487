local function countPrimes(limit)
  local composite = {}
  for i = 1, limit do
    composite[i] = false
  end
  local primes = 0
  for i = 2, limit - 1 do
    if not composite[i] then
      primes = primes + 1
      for j = i + i, limit - 1, i do
        composite[j] = true
      end
    end
  end
  return primes
end

local function insertionSort(size)
  local a = {}
  for i = 1, size do
    a[i] = ((i - 1) * 7919) % 1009
  end
  for i = 2, #a do
    local item = a[i]
    local j = i - 1
    while j >= 1 and a[j] > item do
      a[j + 1] = a[j]
      j = j - 1
    end
    a[j + 1] = item
  end
  return a[(size >> 1) + 1]
end

local function sumOfSquare(size)
  local m = {}
  for i = 1, size do
    local row = {}
    for j = 1, size do
      row[#row + 1] = (i + j - 2) % 7
    end
    m[#m + 1] = row
  end
  local total = 0
  for i = 1, size do
    for j = 1, size do
      for k = 1, size do
        total = total + m[i][k] * m[k][j]
      end
    end
  end
  return total
end

function main()
  return countPrimes(500000) + insertionSort(2500) + sumOfSquare(100)
end
