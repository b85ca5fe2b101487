local function class(base)
  local type = setmetatable({}, base)
  type.__index = type
  return type
end

local Shape = class()

function Shape:area()
  return 0
end

function Shape:weight()
  return self:area() * self.scale
end

local Rectangle = class(Shape)

function Rectangle:area()
  return self.width * self.height
end

local Frame = class(Rectangle)

function Frame:area()
  return Rectangle.area(self) - self.hole
end

function Frame:grow(amount)
  self.width = (self.width + amount) % 10
end

local Limits = {}

function Limits.clamp(value, most)
  return value > most and most or value
end

function main()
  local frame = setmetatable({scale = 2, width = 3, height = 4, hole = 2}, Frame)
  local shapes = {
    setmetatable({scale = 2}, Shape),
    setmetatable({scale = 2, width = 3, height = 4}, Rectangle),
    frame,
  }
  local sum = 0
  for i = 0, 499999 do
    sum = sum + shapes[i % 3 + 1]:weight()
    frame:grow(1)
    sum = sum + Limits.clamp(frame:area(), 20) + frame.height
  end
  return sum
end
