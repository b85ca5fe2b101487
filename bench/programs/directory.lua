-- A directory of people, each found by a name that a user typed in any case.
function main()
  local people = {}
  local typed = {}
  for i = 0, 3999 do
    people["person" .. i] = {age = i % 90, room = i % 300}
    typed[#typed + 1] = "PERSON" .. (i * 7 % 4000)
  end
  local sum = 0
  for round = 0, 59 do
    for _, name in ipairs(typed) do
      local person = people[string.lower(name)]
      sum = sum + person.age + person.room % 7
    end
  end
  return sum
end
