local function describe(i)
  local entry = {}
  entry["id"] = i
  entry["width"] = i % 17
  entry["height"] = i % 13
  entry["depth"] = 3
  entry["label"] = "box"
  return entry
end

local function volume(entry)
  return entry["width"] * entry["height"] * entry["depth"]
end

function main()
  local sum = 0
  for i = 0, 99999 do
    local entry = describe(i)
    sum = sum + volume(entry) + entry["id"] % 5 + #entry["label"]
  end

  local settings = {speed = 3, lives = 5, level = 1, score = 0, bonus = 7}
  for i = 0, 299999 do
    settings["score"] = (settings["score"] + settings["speed"] * settings["level"]) % 10007
    if settings["score"] % 100 == 0 then
      settings["level"] = settings["level"] % 9 + 1
    end
    settings["bonus"] = (settings["bonus"] + settings["lives"]) % 11
  end
  return sum + settings["score"] + settings["level"] + settings["bonus"]
end
