-- The riverbank frame benchmark's driver (bench/sample_riverbank_frame): the
-- program's own processor time per frame in the sample's busiest view, the
-- whole party walking on the riverbank with the raiders, the beast and the
-- birds in view, against the start menu's frame measured first (the
-- baseline). The party travels there by the world map as the sample play
-- does; on the riverbank it walks back and forth on the open sand west of
-- the east entry, the raiders coming on once they see it, and the game is
-- unpaused whenever it pauses on them; then the party fights them. Each
-- figure is one "BENCH:" line; any failure ends the run with a failure
-- status.

local SAMPLE_FRAMES = 300
-- The village's west edge, where a click opens the world map for a journey,
-- and the riverbank's place on the map item.
local EDGE_X, EDGE_Y = 8, 192
local MAP_TO_ITEM_X, MAP_TO_ITEM_Y = 100, 32
local RIVERBANK_X, RIVERBANK_Y = 200, 220

local function frames(n)
	for _ = 1, n do
		coroutine.yield()
	end
end

local function waitFor(what, test, limit)
	for _ = 1, limit or 900 do
		if test() then
			return
		end
		coroutine.yield()
	end
	error('gave up waiting for ' .. what, 0)
end

local function onStack(name)
	return function() return Vastrium_IsMenuOnStack(name) ~= nil end
end

local function click(name)
	local item = Vastrium_GetMenuItemByName(name)
	if item == nil then
		error('no menu item ' .. name, 0)
	end
	Vastrium_ClickItem(item)
end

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

-- How many of the area's bodies stand in the view, and how many party
-- members stand elsewhere than two calls before (a walker at some speeds
-- steps every second frame).
local last, earlier = {}, {}
local function inView()
	local s = Vastrium_GetGameState()
	local v, seen, moved = s.view, 0, 0
	for _, c in ipairs(s.areaCreatures) do
		if c.x >= v.x and c.x < v.x + v.width and c.y >= v.y and c.y < v.y + v.height then
			seen = seen + 1
		end
		if c.partySlot ~= -1 then
			local was = earlier[c.name]
			if was and (was.x ~= c.x or was.y ~= c.y) then
				moved = moved + 1
			end
			earlier[c.name] = last[c.name]
			last[c.name] = {x = c.x, y = c.y}
		end
	end
	return seen, moved, s
end

local function scenario()
	waitFor('the start menu', onStack('START'))
	frames(30)
	measure('menu', SAMPLE_FRAMES)

	for _, step in ipairs({{'partyButton', 'START'}, {'partyDoneButton', 'IMPORTPARTY'},
			{'difficultyNormal', 'CHARGEN_DIFFICULTY'}}) do
		waitFor('the menu ' .. step[2], onStack(step[2]))
		click(step[1])
	end
	waitFor('the first-game help', onStack('HELP'))
	click('helpClose')
	waitFor('the help to close', function() return Vastrium_IsMenuOnStack('HELP') == nil end)
	if ((worldMessageBoxText or ''):match('([^\n]*)$') or ''):find('Paused: day') then
		Vastrium_PressKeyboardButton('space')
	end
	frames(30)

	-- The whole party to the west edge and on to the riverbank.
	Vastrium_PressKeyboardButton('a')
	frames(3)
	Vastrium_ClickWorldAt(EDGE_X, EDGE_Y)
	waitFor('the world map for the journey', onStack('WORLD_MAP'), 1800)
	worldMapScreen:OnMapMouseDown(RIVERBANK_X + MAP_TO_ITEM_X, RIVERBANK_Y + MAP_TO_ITEM_Y)
	click('worldMapTravel')
	waitFor('the party on the riverbank', function()
		local s = Vastrium_GetGameState()
		return s ~= nil and s.hasArea and s.areaName == 'AR0200' and Vastrium_IsMenuOnStack('WORLD_MAP') == nil
	end, 1800)
	frames(30)

	-- Back and forth with the whole party selected: west towards the
	-- raiders, east to the entry; the view follows the party's middle.
	-- The two ends lie on open sand between the entry and the river, clear
	-- of every body (a click on one would select or address it).
	local ends = {{360, 300}, {620, 300}}
	local target, still, walking, crowded = 1, 99, 0, 0
	local function step()
		local seen, moved, now = inView()
		if now.clockRunning == false then
			Vastrium_PressKeyboardButton('space')
		end
		if moved > 0 then
			walking = walking + 1
			still = 0
		else
			still = still + 1
		end
		if seen == #now.areaCreatures then
			crowded = crowded + 1
		end
		if still >= 6 then
			Vastrium_PressKeyboardButton('a')
			Vastrium_ClickWorldAt(ends[target][1], ends[target][2])
			target = 3 - target
			still = 0
		end
	end
	measure('riverbank', SAMPLE_FRAMES, step)
	print(string.format('BENCH: riverbank walking frames %d crowded frames %d', walking, crowded))

	-- The fight (bench/sample_riverbank_frame's second figure): the whole
	-- party sent at the raider, the raiders fighting back, the archers'
	-- arrows in flight; a frame counts as fighting while any body is in its
	-- attack action (3), and as shooting while a projectile flies.
	local function raider()
		for _, c in ipairs(Vastrium_GetGameState().areaCreatures) do
			if c.name == 'Raider' then
				return c
			end
		end
		error('no raider on the riverbank', 0)
	end
	Vastrium_LookAtObjectInWorld('Raider')
	frames(3)
	Vastrium_PressKeyboardButton('a')
	frames(3)
	Vastrium_HoverMouseOverObject('Raider')
	frames(3)
	local at = raider()
	Vastrium_ClickWorldAt(at.x, at.y)
	local fighting, shooting, orders = 0, 0, 0
	local function fightStep()
		local now = Vastrium_GetGameState()
		if now.clockRunning == false then
			Vastrium_PressKeyboardButton('space')
		end
		local attacking = false
		for _, c in ipairs(now.areaCreatures) do
			attacking = attacking or c.action == 3
		end
		if attacking then
			fighting = fighting + 1
		elseif orders < 10 and raider().hitPoints > 0 then
			-- The order again when a pause or a sighting broke it off.
			Vastrium_PressKeyboardButton('a')
			Vastrium_HoverMouseOverObject('Raider')
			local r = raider()
			Vastrium_ClickWorldAt(r.x, r.y)
			orders = orders + 1
		end
		if (now.projectiles or 0) > 0 then
			shooting = shooting + 1
		end
	end
	measure('fight', SAMPLE_FRAMES, fightStep)
	print(string.format('BENCH: fight attacking frames %d shooting frames %d', fighting, shooting))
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
