-- The frame benchmark's driver (bench/sample_frame_time): the program's own
-- processor time per frame, update and render of the main thread apart and
-- the whole process (every thread) over the frame, first on the start
-- menu (the baseline), then in the sample area while the first party
-- member walks back and forth through the wall's doorway. Each figure is
-- one "BENCH:" line; any failure ends the run with a failure status.

local SAMPLE_FRAMES = 300
local MEMBER = 'Rowan'
-- Either side of the wall, on ground the party sees from the start; the way
-- between them runs through the doorway. The west end lies well away from
-- the other member, so that a click there is an order, not her selection.
local ENDS = {{420, 250}, {200, 100}}

local function frames(n)
	for _ = 1, n do
		coroutine.yield()
	end
end

local function waitFor(what, test)
	for _ = 1, 600 do
		if test() then
			return
		end
		coroutine.yield()
	end
	error('gave up waiting for ' .. what, 0)
end

-- Sums the frame times over n frames while `step` runs once per frame.
local function measure(name, n, step)
	local update, render, process = 0, 0, 0
	for _ = 1, n do
		coroutine.yield()
		if step then
			step()
		end
		local u, r, p = Vastrium_GetFrameCpuTimes()
		update = update + u
		render = render + r
		process = process + p
	end
	print(string.format('BENCH: %s frames %d update_us %d render_us %d process_us %d', name, n, update, render,
		process))
end

local function scenario()
	waitFor('the start menu', function() return Vastrium_IsMenuOnStack('START') ~= nil end)
	frames(30)
	measure('menu', SAMPLE_FRAMES)

	-- The party button, the party creation's done and the difficulty.
	for _, step in ipairs({{'partyButton', 'START'}, {'partyDoneButton', 'IMPORTPARTY'},
			{'difficultyNormal', 'CHARGEN_DIFFICULTY'}}) do
		waitFor('the menu ' .. step[2], function() return Vastrium_IsMenuOnStack(step[2]) ~= nil end)
		local button = Vastrium_GetMenuItemByName(step[1])
		if button == nil then
			error('no button ' .. step[1], 0)
		end
		Vastrium_ClickItem(button)
	end
	waitFor('the party in the sample area', function() return Vastrium_GetObjectPoint(MEMBER) ~= nil end)
	-- A first game shows its help and pauses: closed, and the game resumed,
	-- or the member would never walk.
	waitFor('the first-game help', function() return Vastrium_IsMenuOnStack('HELP') ~= nil end)
	Vastrium_ClickItem(Vastrium_GetMenuItemByName('helpClose'))
	waitFor('the help to close', function() return Vastrium_IsMenuOnStack('HELP') == nil end)
	if ((worldMessageBoxText or ''):match('([^\n]*)$') or ''):find('Paused: day') then
		Vastrium_PressKeyboardButton('space')
	end
	frames(30)
	Vastrium_ClickObjectInWorld(MEMBER)
	frames(3)

	-- Sends the member to the other end whenever it has stood still for a
	-- few frames.
	local target, lastX, lastY, still = 1, -1, -1, 99
	-- A walker at some speeds steps every second frame: a frame counts as
	-- walking when the member stands elsewhere than two frames before.
	local walked, earlierX, earlierY = 0, -1, -1
	local function step()
		local x, y = Vastrium_GetObjectPoint(MEMBER)
		if x == lastX and y == lastY then
			still = still + 1
		else
			still = 0
		end
		if x ~= earlierX or y ~= earlierY then
			walked = walked + 1
		end
		earlierX, earlierY = lastX, lastY
		lastX, lastY = x, y
		if still >= 10 then
			Vastrium_ClickWorldAt(ENDS[target][1], ENDS[target][2])
			target = 3 - target
			still = 0
		end
	end
	measure('area', SAMPLE_FRAMES, step)
	print(string.format('BENCH: walking frames %d', walked))
	Vastrium_ShutdownGame()
end

local driver = coroutine.create(scenario)

function tick_cucumber()
	if coroutine.status(driver) == 'dead' then
		return
	end
	local ok, message = coroutine.resume(driver)
	if not ok then
		print('BENCH: FAILED: ' .. tostring(message))
		Vastrium_AutomationFailed(tostring(message))
	end
end
