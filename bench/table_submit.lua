-- wrk: posts the benchmark's records in turn, each to be checked in full (a record sent again is
-- played again before it is answered as the entry it already is).
local records = {}
local next_record = 1

function init(args)
  local folder = args[1]
  for number = 1, tonumber(args[2]) do
    local file = assert(io.open(folder .. "/" .. number .. ".rec", "rb"))
    records[#records + 1] = file:read("*a")
    file:close()
  end
end

function request()
  local body = records[next_record]
  next_record = next_record % #records + 1
  return wrk.format("POST", "/api/records?name=Bench", {["Content-Type"] = "text/plain"}, body)
end

function response(status, headers, body)
  if status ~= 201 then
    io.stderr:write("unexpected answer " .. status .. ": " .. body .. "\n")
  end
end
