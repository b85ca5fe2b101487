local TreeNode = {}
TreeNode.__index = TreeNode

function TreeNode.new(item)
  return setmetatable({left = nil, right = nil, item = item, weight = 1}, TreeNode)
end

function TreeNode:check()
  if self.left == nil then
    return self.item
  end
  return self.item + self.left:check() - self.right:check()
end

local function build(item, depth)
  local node = TreeNode.new(item)
  if depth > 0 then
    node.left = build(2 * item - 1, depth - 1)
    node.right = build(2 * item, depth - 1)
  end
  return node
end

function main()
  local kept = build(0, 12)
  local sum = 0
  for depth = 4, 12, 2 do
    local rounds = 1 << (14 - depth)
    for i = 1, rounds do
      sum = sum + build(i, depth):check() + build(-i, depth):check()
    end
  end
  return sum + kept:check()
end
