-- A small machine: each instruction is three numbers, an operation and two operands.
local Machine = {}
Machine.__index = Machine

function Machine.new()
  return setmetatable({code = {}, regs = {0, 0, 0, 0, 0, 0, 0, 0}, pc = 0, steps = 0}, Machine)
end

function Machine:load()
  local program = {0, 0, 0,  0, 1, 1,  0, 2, 0,  0, 3, 7,
                   1, 2, 1,  2, 1, 3,  5, 1, 4095,  3, 0, 1,
                   1, 2, 0,  4, 2, 3,  5, 2, 65535,  6, 0, 4,  7, 0, 0}
  for _, value in ipairs(program) do
    self.code[#self.code + 1] = value
  end
end

function Machine:run(limit)
  local code, regs = self.code, self.regs
  local pc, steps = self.pc, self.steps
  while steps < limit do
    local op = code[pc + 1]
    local a = code[pc + 2]
    local b = code[pc + 3]
    local next = pc + 3
    local value = regs[a + 1]
    if op == 0 then
      regs[a + 1] = b
    elseif op == 1 then
      regs[a + 1] = value + regs[b + 1]
    elseif op == 2 then
      regs[a + 1] = value * regs[b + 1]
    elseif op == 3 then
      regs[a + 1] = value + b
    elseif op == 4 then
      regs[a + 1] = value - b
    elseif op == 5 then
      regs[a + 1] = value & b
    elseif op == 6 then
      if value < 2000 then
        next = 3 * b
      end
    elseif op == 7 then
      regs[a + 1] = 0
      next = 3
    end
    pc = next
    steps = steps + 1
  end
  self.pc, self.steps = pc, steps
  return regs[3] + regs[2] + regs[1]
end

function main()
  local sum = 0
  for round = 0, 9 do
    local machine = Machine.new()
    machine:load()
    sum = sum + machine:run(40000 + round)
  end
  return sum
end
