local Node = {}
Node.__index = Node

function Node.new()
  return setmetatable({left = nil, right = nil}, Node)
end

local Point = {made = 0}
Point.__index = Point

function Point.new(x)
  Point.made = Point.made + 1
  return setmetatable({x = x, y = 1}, Point)
end

local function grow(depth)
  local node = Node.new()
  if depth > 0 then
    node.left = grow(depth - 1)
    node.right = grow(depth - 1)
  end
  return node
end

local function countNodes(node)
  return node.left == nil and 1 or 1 + countNodes(node.left) + countNodes(node.right)
end

function main()
  local sum = 0
  for i = 0, 19 do
    sum = sum + countNodes(grow(12))
  end
  Point.made = 0
  for i = 0, 299999 do
    local point = Point.new(i % 7)
    sum = sum + point.x + point.y
  end
  return sum + Point.made
end
