local function countWords()
  local words = {}
  for i = 0, 4999 do
    words[#words + 1] = "word" .. (i * 7919) % 2003
  end
  local counts, distinct = {}, 0
  for round = 0, 99 do
    for _, word in ipairs(words) do
      if counts[word] then
        counts[word] = counts[word] + 1
      else
        counts[word] = 1
        distinct = distinct + 1
      end
    end
  end
  return distinct + counts["word7"]
end

local function moveRecord()
  local sprite = {x = 0, y = 0, dx = 3, dy = 5}
  for i = 0, 999999 do
    sprite["x"] = (sprite["x"] + sprite["dx"]) % 320
    sprite["y"] = (sprite["y"] + sprite["dy"]) % 199
  end
  return sprite["x"] + sprite["y"]
end

local function fillMap()
  local map = {}
  for i = 0, 99999 do
    map["key" .. i] = i
  end
  local sum = 0
  for i = 0, 99999, 3 do
    sum = sum + map["key" .. i] % 10
  end
  return sum
end

function main()
  return countWords() + moveRecord() + fillMap()
end
