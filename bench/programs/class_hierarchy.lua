local Shape = {}
Shape.__index = Shape

function Shape.new(class, size)
  return setmetatable({size = size}, class)
end

function Shape:area()
  return 0
end

function Shape:sides()
  return 0
end

function Shape:score()
  return self:area() + self:sides()
end

local Square = setmetatable({}, {__index = Shape})
Square.__index = Square

function Square:area()
  return self.size * self.size
end

function Square:sides()
  return 4
end

local Triangle = setmetatable({}, {__index = Shape})
Triangle.__index = Triangle

function Triangle:area()
  return self.size * self.size >> 1
end

function Triangle:sides()
  return 3
end

local Cube = setmetatable({}, {__index = Square})
Cube.__index = Cube

function Cube:area()
  return 6 * Square.area(self)
end

function Cube:sides()
  return 12
end

function main()
  local sum = 0
  for i = 0, 99999 do
    local shapes = {Shape.new(Square, i % 10), Shape.new(Triangle, i % 7), Shape.new(Cube, i % 5)}
    for _, shape in ipairs(shapes) do
      sum = (sum + shape:score()) % 1000003
    end
  end
  return sum
end
