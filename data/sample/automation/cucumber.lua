-- The sample run's driver: ticked once per frame with the automation hook
-- on. Each step waits for what it needs; a step that fails or waits too
-- long logs what went wrong and ends the run with a failure status.
--
-- The run: the start menu (screenshot, options opened and closed), a new
-- game into the sample area (screenshot, with the party's portrait boxes),
-- the map note at the well, the first party member selected
-- by a click and sent by a click to a point beyond the wall's doorway, its
-- walk followed cell by cell until it stops (screenshot), a rest, a quick
-- save, a walk away and a quick load that puts the member back where the
-- save found him (screenshot), then the quit menu opened, closed, opened
-- again and confirmed.

local STEP_FRAMES = 600
-- The walk from the start to beyond the doorway takes some 40 cells.
local WALK_FRAMES = 900
-- A member that has not moved for this many frames has stopped.
local STILL_FRAMES = 45

-- The first party member and where it is sent: east of the wall (x 256 to
-- 271, open only at y 168 to 215) on ground the party can already see
-- through the doorway (a click on unexplored ground gives no order), a
-- little south of the doorway so the path must pass through the door.
local MEMBER = 'Rowan'
-- The other party member, selected first by a click of its own.
local OTHER = 'Tamsin'
local TARGET_X, TARGET_Y = 420, 250
-- Objects the area file brings besides the creatures and the door: the
-- information region over the clearing and the birdsong over the pond.
local AREA_OBJECTS = {'Clearing', 'Birds'}
-- Points whose window pixels the end-to-end check reads on the area
-- screenshots: grass, the wall, the pond.
local LANDMARKS = {
	{'grass', 200, 230},
	{'wall', 263, 60},
	{'pond', 128, 318},
}

local function say(text)
	print('SCENARIO: ' .. text)
end

-- Frames to wait in place.
local function frames(n)
	for _ = 1, n do
		coroutine.yield()
	end
end

-- Waits until the test holds, at most `limit` frames (STEP_FRAMES).
local function waitFor(what, test, limit)
	for _ = 1, limit or STEP_FRAMES do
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

local function offStack(name)
	return function() return Vastrium_IsMenuOnStack(name) == nil end
end

local function click(itemName)
	local item = Vastrium_GetMenuItemByName(itemName)
	if item == nil then
		error('no menu item ' .. itemName, 0)
	end
	Vastrium_ClickItem(item)
end

local function screenshot(what)
	-- Let a few frames draw before the picture is taken.
	frames(5)
	Vastrium_TakeScreenshot()
	frames(3)
	say('screenshot requested: ' .. what)
end

local function cellOf(x, y)
	return math.floor(x / 16), math.floor(y / 12)
end

local function memberPoint()
	return Vastrium_GetObjectPoint(MEMBER)
end

local function startMenu()
	waitFor('the start menu', onStack('START'))
	say('start menu is up')
	screenshot('start menu')

	click('optionsButton')
	waitFor('the options menu', onStack('OPTIONS'))
	say('options menu opened')
	click('subtitlesToggle')
	frames(2)
	click('optionsDone')
	waitFor('the options menu to close', offStack('OPTIONS'))
	say('options menu closed')
end

-- A new game from the start menu's button: the party stands in the sample
-- area on the world screen.
local function newGame()
	click('newGameButton')
	waitFor('the party in the sample area', function() return memberPoint() ~= nil end)
	waitFor('the start menu to close', offStack('START'))
	say('sample area entered')
	for _, mark in ipairs(LANDMARKS) do
		local wx, wy = Vastrium_WorldToWindow(mark[2], mark[3])
		if wx == nil then
			error('the area shows no point for the ' .. mark[1], 0)
		end
		say(string.format('landmark %s at window %d %d', mark[1], wx, wy))
	end
	for _, name in ipairs(AREA_OBJECTS) do
		local ox, oy = Vastrium_GetObjectPoint(name)
		if ox == nil then
			error('the area has no ' .. name, 0)
		end
		say(string.format('area object %s at %d %d', name, ox, oy))
	end
	local x, y = memberPoint()
	local wx, wy = Vastrium_WorldToWindow(x, y)
	say(string.format('member %s at window %d %d', MEMBER, wx or -1, wy or -1))
	screenshot('area')
end

-- The two notes at the well were shown as one marker when the area came
-- up: the second note's text joined the first's.
local function mapNote()
	local note = mapnoteSettings[11]
	if note == nil or mapnoteSettings[12] ~= nil then
		error('the notes at the well are not one marker', 0)
	end
	local column = areaNoteGrid[note.worldCoord.x]
	if column == nil or column[note.worldCoord.y] ~= 11 then
		error('the note grid does not hold the marker', 0)
	end
	local text = string.gsub(Vastrium_FetchString(note.text), '\n', ' / ')
	say(string.format('map note 11 at %d %d colour %d: %s', note.worldCoord.x, note.worldCoord.y, note.sequence,
		text))
end

-- A click on a party member selects it alone: the other member is then no
-- longer selected.
local function selectByClick(name, other)
	Vastrium_ClickObjectInWorld(name)
	frames(3)
	if not Vastrium_IsObjectSelected(name) or Vastrium_IsObjectSelected(other) then
		error('a click on ' .. name .. ' did not select ' .. name .. ' alone', 0)
	end
	say('selected ' .. name)
end

-- Selects the member by clicking it (after the other member, so that the
-- click must change the selection), sends it beyond the doorway and
-- follows its walk: every cell it enters is logged, in order.
local function walk()
	local x, y = memberPoint()
	local startX, startY = cellOf(x, y)
	say(string.format('start cell %d %d', startX, startY))
	selectByClick(OTHER, MEMBER)
	selectByClick(MEMBER, OTHER)
	Vastrium_ClickWorldAt(TARGET_X, TARGET_Y)
	say(string.format('sent to %d %d, cell %d %d', TARGET_X, TARGET_Y, cellOf(TARGET_X, TARGET_Y)))

	local lastX, lastY = startX, startY
	local moved, still = false, 0
	for _ = 1, WALK_FRAMES do
		coroutine.yield()
		x, y = memberPoint()
		if x == nil then
			error(MEMBER .. ' left the area', 0)
		end
		local cx, cy = cellOf(x, y)
		if cx ~= lastX or cy ~= lastY then
			say(string.format('cell %d %d', cx, cy))
			lastX, lastY = cx, cy
			moved, still = true, 0
		else
			still = still + 1
		end
		if moved and still >= STILL_FRAMES then
			break
		end
	end
	if not moved then
		error(MEMBER .. ' never moved', 0)
	end
	if still < STILL_FRAMES then
		say('frame limit reached while walking')
	end
	say(string.format('end cell %d %d', lastX, lastY))
	local wx, wy = Vastrium_WorldToWindow(x, y)
	say(string.format('walked %s at window %d %d', MEMBER, wx or -1, wy or -1))
	screenshot('after the walk')
end

-- The keys the sample's loadBindings binds: rest, quick save, quick load.
local REST_KEY, SAVE_KEY, LOAD_KEY = 'r', 's', 'l'

-- The rest key rests the party where it stands: eight hours pass.
local function rest()
	frames(5)
	Vastrium_PressKeyboardButton(REST_KEY)
	frames(10)
	say('rest requested')
end

-- The quick-save key saves the game (its pictures at the next frame); the
-- member is then sent away and the quick-load key brings the saved game
-- back with him where he stood.
local function saveAndLoad()
	local sx, sy = memberPoint()
	Vastrium_PressKeyboardButton(SAVE_KEY)
	frames(10)
	say(string.format('saved with %s at %d %d', MEMBER, sx, sy))
	Vastrium_ClickWorldAt(sx - 60, sy)
	waitFor('the member to walk away', function()
		local x, y = memberPoint()
		return x ~= nil and (x ~= sx or y ~= sy)
	end)
	say('walked away')
	Vastrium_PressKeyboardButton(LOAD_KEY)
	waitFor('the saved game back', function()
		local x, y = memberPoint()
		return x == sx and y == sy
	end)
	frames(10)
	local x, y = memberPoint()
	if x ~= sx or y ~= sy then
		error('the loaded game moved ' .. MEMBER, 0)
	end
	say(string.format('loaded with %s at %d %d', MEMBER, x, y))
	screenshot('after the load')
end

local function quit()
	Vastrium_PushMenu('QuitMenu', 0, 0)
	waitFor('the quit confirmation', onStack('QuitMenu'))
	click('quitNo')
	waitFor('the quit confirmation to close', offStack('QuitMenu'))
	say('quit confirmation closed')
	Vastrium_PushMenu('QuitMenu', 0, 0)
	waitFor('the quit confirmation', onStack('QuitMenu'))
	say('quit confirmation opened')
	click('quitYes')
	frames(STEP_FRAMES)
	error('still running after the quit was confirmed', 0)
end

local function scenario()
	startMenu()
	newGame()
	mapNote()
	walk()
	rest()
	saveAndLoad()
	quit()
end

local driver = coroutine.create(scenario)

function tick_cucumber()
	if coroutine.status(driver) == 'dead' then
		return
	end
	local ok, message = coroutine.resume(driver)
	if not ok then
		say('FAILED: ' .. tostring(message))
		Vastrium_AutomationFailed(tostring(message))
	end
end
