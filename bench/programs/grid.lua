local function seed(size)
  local grid = {}
  for i = 0, size - 1 do
    local row = {}
    for j = 0, size - 1 do
      row[j] = (i * 7 + j * 13) % 5 == 0 and 1 or 0
    end
    grid[i] = row
  end
  return grid
end

local function generation(grid, size)
  local next = {}
  for i = 0, size - 1 do
    local up = (i + size - 1) % size
    local down = (i + 1) % size
    local row = {}
    for j = 0, size - 1 do
      local left = (j + size - 1) % size
      local right = (j + 1) % size
      local alive = grid[up][left] + grid[up][j] + grid[up][right] + grid[i][left]
      alive = alive + grid[i][right] + grid[down][left] + grid[down][j] + grid[down][right]
      if alive == 3 or alive == 2 and grid[i][j] == 1 then
        row[j] = 1
      else
        row[j] = 0
      end
    end
    next[i] = row
  end
  return next
end

local function sumTable(grid, size)
  for i = 0, size - 1 do
    for j = 0, size - 1 do
      local above = i > 0 and grid[i - 1][j] or 0
      local before = j > 0 and grid[i][j - 1] or 0
      local corner = i > 0 and j > 0 and grid[i - 1][j - 1] or 0
      grid[i][j] = grid[i][j] + above + before - corner
    end
  end
  return grid[size - 1][size - 1]
end

function main()
  local size = 64
  local grid = seed(size)
  for round = 1, 60 do
    grid = generation(grid, size)
  end
  local alive = 0
  for i = 0, size - 1 do
    for j = 0, size - 1 do
      alive = alive + grid[i][j]
    end
  end
  return alive + sumTable(grid, size)
end
