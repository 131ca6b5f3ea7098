-- The sample run's driver: ticked once per frame with the automation hook
-- on. Each step waits for what it needs; a step that fails or waits too
-- long logs what went wrong and ends the run with a failure status.
--
-- The run is a play test: after each step it checks the whole state of the
-- game (the invariants below), not one value. It sees the logo movie of the
-- first run (screenshot), goes through the start
-- menu (screenshot, options opened and closed), the movies list opened from
-- the options (screenshot) and closed, a new game through party
-- creation (screenshot) and the difficulty choice into the sample
-- area (the first-game help over it, screenshot, closed; then a screenshot
-- with the party's portrait boxes), the map note at the
-- well, the first party member selected by a click and sent by a click to
-- a point beyond the wall's doorway (its walk followed cell by cell,
-- screenshot), the member walked onto the villager and back through the
-- doorway past the fisher, Escape pressed and pressed again, the sample's
-- movie (screenshot) skipped with Escape, a rest that shows a dream
-- (screenshot) closed with Return, a quick save, a walk away and a quick
-- load that puts everyone back where the save found them (screenshot), a
-- second quick load at once (screenshot), a rest and a second save and
-- load (screenshot), a pause with Space whose line reaches the message
-- box (screenshot), the journal
-- opened by the left panel's button (screenshot) and closed, Rowan sent
-- onto the pile at his start and his inventory opened by its button (the
-- pile's cup in its ground slots, whose page arrows stay on its only
-- page), his sword moved from the first weapon slot into the pack
-- (screenshot) and through his paper doll back (screenshot), his wand
-- moved into the pack (screenshot) and back, his draught put on the ground
-- and back and given to Tamsin and back, Bryn's quiver split into the pack
-- (screenshot) and merged again, Rowan walked back, the help
-- overlay opened over the whole party's selection (screenshot) and closed,
-- the options menu's music slider set to its middle, four zoom steps in
-- with the sample's zoom keys (screenshot) and back out, a scroll with an
-- arrow key, Escape into the escape menu (screenshot) and a save as
-- "Sample" through its save list, a walk away, the load list through the
-- escape menu (screenshot) and a load of "Sample" that puts everyone back,
-- a note of the player's own written into the journal (screenshot), the
-- chest by the clearing opened (screenshot: its gold and ring) and emptied
-- with "Take all", the area map opened (screenshot), a map note added
-- there by a right click and the note panel, the map closed, the
-- villager talked to (screenshot: his greeting and two replies) and the
-- first reply chosen, which writes a journal entry, the villager talked to
-- again and asked to join the full party (the party picker, screenshot,
-- removes him again), a quick save and load
-- that keeps the gold, the ring, the note and the entry; the world map
-- opened from the area map (screenshot: both areas, their labels and the
-- party's marker) and closed; the whole party sent to the village's west
-- edge, where the world map opens for a journey, the riverbank "AR0200"
-- picked on it and travelled to (screenshot: the party in the riverbank in
-- formation); the priest book, the debug keys and the cheat console;
-- Edda's note read from the inventory's item panel (screenshot: the
-- popup); the mage book, a spell memorised in it (screenshot) and a
-- contingency the console's charm opens it for; once
-- the riverbank's magic is over, the console's commands and cheats typed
-- line by line, the village stall the console opens (its stock and the
-- customer's pack listed, screenshot), the chapter card and the text screen (screenshots), more
-- debug keys, the riverbank's area map with its keys and notes, and the
-- binding keys over the escape menu; the
-- game saved over "Sample" with the escape menu's save and quit, and that
-- saved game hosted as a session through the connection screen (the
-- waiting menu for the TCP/IP provider, screenshot), the session saves'
-- load list and the lobby (screenshot), whose start brings the party back
-- where it was saved (screenshot); then the quit menu opened, closed,
-- opened again and confirmed.
--
-- Invariants, checked after every step from the game's own state
-- (Vastrium_GetGameState): the area holds the sample's fourteen creatures,
-- each once, and the object registry holds no other; the party slots name
-- the six members (Rowan, Tamsin, Bryn, Corin, Dalla, Edda), who stand in
-- the area; nothing waits to enter a draw
-- list; the search map's creature counters are what the creatures standing
-- in it put there; no two creatures share a search cell; the action bar is
-- up; the view lies inside the area (an area smaller than the window sits
-- centred in it). After a load every creature stands where the save found
-- it; and every party member is selected, alone, by a click on it. A
-- broken invariant is logged at once and the run goes on, so that one run
-- names every broken invariant; it then ends with a failure status.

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
-- Creatures whose bodies come from their animation ids alone: the cow
-- (an ambient-static kind) and the pilgrim (a town-static kind).
local STANDING = {'Cow', 'Pilgrim'}
-- Points whose window pixels the end-to-end check reads on the area
-- screenshots: grass, the wall, the pond, the open doorway's gap and the
-- open door's leaf east of the wall.
local LANDMARKS = {
	{'grass', 200, 230},
	{'wall', 263, 60},
	{'pond', 128, 318},
	{'doorway', 264, 200},
	{'door', 286, 171},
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
	limit = limit or STEP_FRAMES
	-- Headless frames run back to back: what another thread or machine
	-- answers (the lobby, a peer) still gets the real time these frames
	-- take at the frame rate before the wait gives up.
	local gettime = require('socket.core').gettime
	local giveUpAt = gettime() + limit / 30
	local tried = 0
	while true do
		if test() then
			return
		end
		tried = tried + 1
		if tried >= limit and gettime() >= giveUpAt then
			break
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

-- Escape on the start menu: nothing lies under the title, so the menu
-- stays up (screenshot) and its buttons still answer (the options button
-- clicked next).
local function escapeOnStartMenu()
	Vastrium_PressKeyboardButton('escape')
	frames(10)
	if Vastrium_IsMenuOnStack('START') == nil then
		error('Escape took the start menu away', 0)
	end
	screenshot('start menu after Escape')
	say('start menu stays after Escape')
end

local function startMenu()
	waitFor('the start menu', onStack('START'))
	say('start menu is up')
	screenshot('start menu')
	escapeOnStartMenu()

	click('optionsButton')
	waitFor('the options menu', onStack('OPTIONS'))
	say('options menu opened')
	click('subtitlesToggle')
	frames(2)
	click('subtitlesToggle')
	frames(2)
	click('optionsDone')
	waitFor('the options menu to close', offStack('OPTIONS'))
	say('options menu closed')
end

-- The first run: the start screen plays the logo before its menu comes
-- up; its frame is pictured while it plays. Later, the options over the
-- start menu open the list of the movies seen, the logo among them, and
-- the list goes back to the options and the options to the start menu.
local function logoMovie()
	waitFor('the logo movie', function() return Vastrium_GetPlayingMovie() == 'LOGO' end)
	say('logo movie playing')
	screenshot('the logo')
	waitFor('the logo to end', function() return Vastrium_GetPlayingMovie() == nil end)
	say('logo movie ended')
end

local function moviesList()
	click('optionsButton')
	waitFor('the options menu', onStack('OPTIONS'))
	click('optionsMovies')
	waitFor('the movies list', onStack('MOVIES'))
	waitFor('the start menu to close', offStack('START'))
	local listed = {}
	for _, row in ipairs(list_GUIMOVIE_0_0 or {}) do
		table.insert(listed, row.movieCode .. ' ' .. row.description)
	end
	say('movies listed: ' .. table.concat(listed, ', '))
	screenshot('the movies list')
	-- The first row chosen (what a click on it runs), play shows the logo
	-- again and the list comes back after it.
	moviesScreen:OnMovieItemSelect(list_GUIMOVIE_0_0[1].movieCode)
	click('moviesPlay')
	waitFor('the logo from the list', function() return Vastrium_GetPlayingMovie() == 'LOGO' end)
	waitFor('the logo from the list to end', function() return Vastrium_GetPlayingMovie() == nil end)
	waitFor('the movies list after the logo', onStack('MOVIES'))
	say('logo played again from the movies list')
	click('moviesCredits')
	waitFor('the credits', function() return Vastrium_GetPlayingMovie() == 'ENDCRDIT' end)
	waitFor('the credits to end', function() return Vastrium_GetPlayingMovie() == nil end)
	waitFor('the movies list after the credits', onStack('MOVIES'))
	say('credits played from the movies list')
	-- Escape leaves the list as its done button does.
	Vastrium_PressKeyboardButton('escape')
	waitFor('the movies list to close', offStack('MOVIES'))
	waitFor('the options after the movies list', onStack('OPTIONS'))
	click('optionsDone')
	waitFor('the start menu after the movies list', onStack('START'))
	say('movies list closed, start menu back')
end

-- A first game shows its help over the area soon after it comes up, and
-- pauses: the help is closed and the game resumed (Space) before the play
-- goes on.
local function firstGameHelp()
	waitFor('the first-game help', onStack('HELP'))
	say('first-game help shown')
	screenshot('first-game help')
	click('helpClose')
	waitFor('the first-game help to close', offStack('HELP'))
	local last = (worldMessageBoxText or ''):match('([^\n]*)$')
	if last:find('Paused: day') then
		local text = worldMessageBoxText
		Vastrium_PressKeyboardButton('space')
		waitFor('the game to resume', function() return worldMessageBoxText ~= text end)
	end
	say('first-game help closed')
end

-- A new game from the start menu's party button: party creation shows the
-- start party, its done button asks for the difficulty, and then the party
-- stands in the sample area on the world screen.
local function newGame()
	click('partyButton')
	waitFor('the party creation screen', onStack('IMPORTPARTY'))
	say('party creation shown')
	local names = {}
	for position = 1, 6 do
		local member = partyImport and partyImport.character[position]
		table.insert(names, member and member.name ~= '' and member.name or '-')
	end
	say('party creation names ' .. table.concat(names, ' '))
	screenshot('party creation')
	click('partyDoneButton')
	waitFor('the difficulty choice', onStack('CHARGEN_DIFFICULTY'))
	say('difficulty asked')
	click('difficultyNormal')
	-- The party stands in the area since the done button; the world screen
	-- comes with the difficulty and centres its view on its first update.
	waitFor('the party creation screen to close', offStack('IMPORTPARTY'))
	frames(2)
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
	for _, name in ipairs(STANDING) do
		local sx, sy = Vastrium_GetObjectPoint(name)
		if sx == nil then
			error('no ' .. name .. ' in the area', 0)
		end
		local swx, swy = Vastrium_WorldToWindow(sx, sy)
		say(string.format('standing %s at window %d %d', name, swx or -1, swy or -1))
	end
	firstGameHelp()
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

-- The game's state as the invariants read it.
local CREATURES = {'Rowan', 'Tamsin', 'Bryn', 'Corin', 'Dalla', 'Edda', 'Villager', 'Fisher', 'Cow', 'Pilgrim',
	'Lark', 'Swift', 'Horse', 'Dog', 'Ox', 'Stag'}
local PARTY = {'Rowan', 'Tamsin', 'Bryn', 'Corin', 'Dalla', 'Edda'}
-- The creatures the member walks among.
local VILLAGER, FISHER = 'Villager', 'Fisher'

local broken = {}

local function state()
	local s = Vastrium_GetGameState()
	if s == nil or not s.hasArea then
		error('the game has no area', 0)
	end
	return s
end

-- The creatures of the state by script name: name -> list of entries.
local function byName(s)
	local names = {}
	for _, c in ipairs(s.areaCreatures) do
		names[c.name] = names[c.name] or {}
		table.insert(names[c.name], c)
	end
	return names
end

-- The one creature of that name, or nil when there is none or more.
local function creature(name)
	local found = byName(state())[name]
	return found and #found == 1 and found[1] or nil
end

-- No line of the message box reads as the talk table's filler (a text
-- that names no string says nothing) or tells of a script or dialog
-- naming what the sample's identifier lists lack.
local function messageFaults(faults)
	for line in (worldMessageBoxText or ''):gmatch('[^\n]+') do
		if line:find('<NO TEXT>', 1, true) or line:find('Not found.', 1, true) then
			table.insert(faults, 'the message box shows ' .. line)
		end
	end
	return faults
end

-- The view each area showed first, by area name: an area smaller than
-- the window keeps its place on the screen at the same zoom, whichever
-- menu was opened last.
local firstViews = {}

local function viewFaults(faults, s)
	local v = s.view
	local first = firstViews[s.areaName]
	if first == nil then
		firstViews[s.areaName] = {x = v.x, y = v.y, width = v.width, height = v.height}
	elseif first.width == v.width and first.height == v.height and (first.x ~= v.x or first.y ~= v.y) then
		table.insert(faults, string.format('the view of %s moved from %d %d to %d %d', s.areaName, first.x, first.y,
			v.x, v.y))
	end
	return faults
end

-- The broken invariants of the state, as lines.
local function invariantFaults(s)
	local faults = {}
	local function fault(text)
		table.insert(faults, text)
	end
	local names = byName(s)
	if #s.areaCreatures ~= #CREATURES then
		fault(string.format('the area holds %d creatures, not %d', #s.areaCreatures, #CREATURES))
	end
	if s.registeredCreatures ~= #CREATURES then
		fault(string.format('%d creatures are registered, not %d', s.registeredCreatures, #CREATURES))
	end
	for _, name in ipairs(CREATURES) do
		local found = names[name] and #names[name] or 0
		if found ~= 1 then
			fault(string.format('%s stands in the area %d times', name, found))
		end
	end
	local ids = {}
	for _, c in ipairs(s.areaCreatures) do
		if ids[c.id] then
			fault(string.format('%s (id %d) is in the area twice', c.name, c.id))
		end
		ids[c.id] = true
		if c.list == 4 then
			fault(c.name .. ' still waits to enter a draw list')
		end
	end
	if #s.partySlots ~= #PARTY then
		fault(string.format('the party has %d slots, not %d', #s.partySlots, #PARTY))
	end
	for slot, name in ipairs(PARTY) do
		local member = names[name] and names[name][1]
		if member == nil or s.partySlots[slot] ~= member.id or member.partySlot ~= slot - 1 then
			fault(string.format('party slot %d does not hold the %s standing in the area', slot - 1, name))
		end
	end
	if s.searchMarks ~= s.footprintMarks then
		fault(string.format('the search map counts %d creature marks where the creatures put %d', s.searchMarks,
			s.footprintMarks))
	end
	local cells = {}
	for _, c in ipairs(s.areaCreatures) do
		if c.alive and c.inSearchMap then
			local key = string.format('%d %d', cellOf(c.x, c.y))
			if cells[key] then
				fault(string.format('%s and %s share the cell %s', cells[key], c.name, key))
			end
			cells[key] = c.name
		end
	end
	if Vastrium_IsMenuOnStack('WORLD_ACTIONBAR') == nil then
		fault('the action bar is gone')
	end
	-- Each axis: a view narrower than the area stays within it (half a
	-- view of black space at most); an area smaller than the view shows
	-- whole, with black space on both sides.
	local v = s.view
	local function axis(name, at, size, area)
		if area < size then
			if at >= 0 or at + size < area then
				fault(string.format('the view %s %d..%d does not hold the %d pixels of the area centred', name, at,
					at + size, area))
			end
		elseif at < -math.floor(size / 2) or at + size > area + math.floor(size / 2) then
			fault(string.format('the view %s %d..%d leaves the area of %d pixels', name, at, at + size, area))
		end
	end
	axis('x', v.x, v.width, s.areaWidth)
	axis('y', v.y, v.height, s.areaHeight)
	if s.areaWidth <= v.width and s.areaHeight <= v.height then
		viewFaults(faults, s)
	end
	messageFaults(faults)
	return faults
end

local function noteFaults(step, faults)
	for _, text in ipairs(faults) do
		say(string.format('INVARIANT BROKEN after %s: %s', step, text))
		table.insert(broken, step .. ': ' .. text)
	end
end

-- A click on a party member selects it alone: the selection is then the
-- creature its party slot names, and no other.
local function clickSelects(name)
	local member = creature(name)
	if member == nil then
		return string.format('no single %s to click', name)
	end
	local wx, wy = Vastrium_WorldToWindow(member.x, member.y)
	if wx == nil then
		return string.format('%s stands outside the view', name)
	end
	Vastrium_ClickWorldAt(member.x, member.y)
	frames(3)
	local s = state()
	if #s.selected ~= 1 or s.selected[1] ~= member.id then
		return string.format('a click on %s (id %d, window %d %d) did not select %s alone: selected {%s}', name,
			member.id, wx, wy, name, table.concat(s.selected, ', '))
	end
	return nil
end

-- Checks the invariants, and the selection by clicks on every member
-- (which leaves the last member selected).
local function check(step)
	frames(2)
	local faults = invariantFaults(state())
	for _, name in ipairs(PARTY) do
		local fault = clickSelects(name)
		if fault then
			table.insert(faults, fault)
		end
	end
	noteFaults(step, faults)
	if #faults == 0 then
		say('invariants hold after ' .. step)
	end
end

-- Every creature's point by name.
local function positions()
	local points = {}
	for _, c in ipairs(state().areaCreatures) do
		points[c.name] = {c.x, c.y}
	end
	return points
end

-- Adds a fault for each of the names that stands elsewhere now than saved.
local function movedFaults(faults, names, saved, now)
	for _, name in ipairs(names) do
		local a, b = saved[name], now[name]
		if a == nil or b == nil or a[1] ~= b[1] or a[2] ~= b[2] then
			table.insert(faults, string.format('%s stands at %s, saved at %s', name,
				b and (b[1] .. ' ' .. b[2]) or 'nowhere', a and (a[1] .. ' ' .. a[2]) or 'nowhere'))
		end
	end
	return faults
end

-- What must hold after a load as before the save: every creature stands
-- where it stood (the dead lie where they fell, the raider who yielded
-- where he gave up), and its hit points, experience, allegiance, items and
-- locals are as they were, and so are the game's and the area's variables.
local function sameState(before, after)
	local faults = {}
	local then_ = byName(before)
	for _, c in ipairs(after.areaCreatures) do
		local was = then_[c.name] and then_[c.name][1]
		if was == nil then
			table.insert(faults, c.name .. ' was not there before the save')
		else
			for _, field in ipairs({'x', 'y', 'hitPoints', 'maxHitPoints', 'xp', 'ea', 'alive', 'general'}) do
				if c[field] ~= was[field] then
					table.insert(faults, string.format('%s: %s %s after the load, %s before', c.name, field,
						tostring(c[field]), tostring(was[field])))
				end
			end
			local gear, wasGear = {}, {}
			for _, g in ipairs(c.gear) do
				table.insert(gear, g.slot .. ':' .. g.name .. 'x' .. g.count)
			end
			for _, g in ipairs(was.gear) do
				table.insert(wasGear, g.slot .. ':' .. g.name .. 'x' .. g.count)
			end
			if table.concat(gear, ' ') ~= table.concat(wasGear, ' ') then
				table.insert(faults, string.format('%s carries %s after the load, %s before', c.name,
					table.concat(gear, ' '), table.concat(wasGear, ' ')))
			end
			for key, value in pairs(was.locals) do
				if c.locals[key] ~= value then
					table.insert(faults, string.format('%s: local %s is %s after the load, %s before', c.name, key,
						tostring(c.locals[key]), tostring(value)))
				end
			end
		end
	end
	for _, scope in ipairs({'globals', 'areaVariables'}) do
		for key, value in pairs(before[scope]) do
			if after[scope][key] ~= value then
				table.insert(faults, string.format('%s %s is %s after the load, %s before', scope, key,
					tostring(after[scope][key]), tostring(value)))
			end
		end
	end
	return faults
end

local function samePositions(saved, step)
	noteFaults(step, movedFaults({}, CREATURES, saved, positions()))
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

-- Follows the member's walk until it has stopped: every cell it enters is
-- logged, in order, when `logCells` is set. Gives the end point.
local function followWalk(name, logCells)
	local x, y = Vastrium_GetObjectPoint(name)
	local lastX, lastY = cellOf(x, y)
	local moved, still = false, 0
	for _ = 1, WALK_FRAMES do
		coroutine.yield()
		x, y = Vastrium_GetObjectPoint(name)
		if x == nil then
			error(name .. ' left the area', 0)
		end
		local cx, cy = cellOf(x, y)
		if cx ~= lastX or cy ~= lastY then
			if logCells then
				say(string.format('cell %d %d', cx, cy))
			end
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
		error(name .. ' never moved', 0)
	end
	if still < STILL_FRAMES then
		say('frame limit reached while walking')
	end
	return x, y, lastX, lastY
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
	local endX, endY, lastX, lastY = followWalk(MEMBER, true)
	say(string.format('end cell %d %d', lastX, lastY))
	local wx, wy = Vastrium_WorldToWindow(endX, endY)
	say(string.format('walked %s at window %d %d', MEMBER, wx or -1, wy or -1))
	screenshot('after the walk')
	check('the walk through the doorway')
end

-- The member sent across a standing creature's cell to the ground just
-- beyond it (a click on the creature itself, or within the pointer's snap
-- radius of it, would talk to it) walks there and stops in a cell of its
-- own, the creature in its own.
local function walkTo(target, dx, dy, how)
	local tx, ty = Vastrium_GetObjectPoint(target)
	if tx == nil then
		error('no ' .. target .. ' in the area', 0)
	end
	selectByClick(MEMBER, OTHER)
	Vastrium_ClickWorldAt(tx + dx, ty + dy)
	local x, y = followWalk(MEMBER, false)
	say(string.format('walked %s %s: %s at %d %d, %s at %d %d', how, target, MEMBER, x, y, target, tx, ty))
	check('the walk ' .. how .. ' the ' .. target)
end

-- Across the villager in the north-east, then back through the doorway
-- and past the fisher by the pond, to the ground beyond each.
local function walkAmongVillagers()
	walkTo(VILLAGER, 16, -20, 'onto')
	walkTo(FISHER, -8, 32, 'past')
end

-- Escape on the world screen, and again: with no pick to end and the
-- action bar at home, each opens the options screen; the left panel's
-- world button brings the world screen back with its action bar.
local function escapeAndBack()
	Vastrium_PressKeyboardButton('escape')
	frames(10)
	worldScreen:OnLeftPanelButtonClick(0)
	frames(10)
	check('Escape')
	Vastrium_PressKeyboardButton('escape')
	frames(10)
	worldScreen:OnLeftPanelButtonClick(0)
	frames(10)
	say('escape pressed twice')
	check('Escape again')
end

-- The keys the sample's loadBindings binds: rest, quick save, quick load.
local REST_KEY, SAVE_KEY, LOAD_KEY = 'r', 's', 'l'

-- The rest key rests the party where it stands: eight hours pass.
local function rest()
	frames(5)
	Vastrium_PressKeyboardButton(REST_KEY)
	frames(10)
	say('rest requested')
	check('the rest')
end

-- Waits until the member stands at the point again after a load.
local function waitForLoad(sx, sy)
	waitFor('the saved game back', function()
		local c = creature(MEMBER)
		return c ~= nil and c.x == sx and c.y == sy
	end)
	frames(10)
end

-- The quick-save key saves the game (its pictures at the next frame); the
-- member is then sent away and the quick-load key brings the saved game
-- back with everyone where they stood, twice in a row the second time.
local function saveAndLoad(cycle, twice)
	local saved = positions()
	local sx, sy = saved[MEMBER][1], saved[MEMBER][2]
	Vastrium_PressKeyboardButton(SAVE_KEY)
	frames(10)
	say(string.format('saved with %s at %d %d', MEMBER, sx, sy))
	selectByClick(MEMBER, OTHER)
	Vastrium_ClickWorldAt(sx - 60, sy)
	waitFor('the member to walk away', function()
		local x, y = memberPoint()
		return x ~= nil and (x ~= sx or y ~= sy)
	end)
	say('walked away')
	Vastrium_PressKeyboardButton(LOAD_KEY)
	waitForLoad(sx, sy)
	local x, y = memberPoint()
	say(string.format('loaded with %s at %d %d', MEMBER, x or -1, y or -1))
	samePositions(saved, 'the load' .. cycle)
	check('the load' .. cycle)
	screenshot('after the load' .. cycle)
	if twice then
		-- Two loads a few frames apart: the first game's objects may still
		-- wait to enter their lists when the second load begins.
		Vastrium_PressKeyboardButton(LOAD_KEY)
		frames(2)
		Vastrium_PressKeyboardButton(LOAD_KEY)
		waitForLoad(sx, sy)
		say('loaded twice')
		samePositions(saved, 'the second load' .. cycle)
		check('the second load' .. cycle)
		screenshot('after the second load' .. cycle)
	end
end

-- After the quick loads every creature standing in view is drawn in the
-- same colour from frame to frame: the light of its ground, never the half
-- light of a creature nobody sees. A pause of one frame and one of two
-- between the looks set the frame counter against the game clock both
-- ways.
local function steadyColours(step)
	local changes = {}
	local function look(frameCount)
		local last = {}
		for _ = 1, frameCount do
			coroutine.yield()
			for _, c in ipairs(state().areaCreatures) do
				local seen = last[c.name]
				if seen and seen.tint >= 0 and c.drawnTint >= 0 and seen.x == c.x and seen.y == c.y
					and seen.tint ~= c.drawnTint and #changes < 8 then
					table.insert(changes, string.format('%s drawn %06x, then %06x', c.name, seen.tint, c.drawnTint))
				end
				last[c.name] = {tint = c.drawnTint, x = c.x, y = c.y}
			end
		end
	end
	local function pauseFor(n)
		local text = worldMessageBoxText
		Vastrium_PressKeyboardButton('space')
		waitFor('the pause', function() return worldMessageBoxText ~= text end)
		frames(n)
		text = worldMessageBoxText
		Vastrium_PressKeyboardButton('space')
		waitFor('the game to resume', function() return worldMessageBoxText ~= text end)
	end
	look(32)
	pauseFor(1)
	look(32)
	pauseFor(2)
	look(32)
	noteFaults(step, changes)
	if #changes == 0 then
		say('drawn colours steady after ' .. step)
	end
	local x, y = memberPoint()
	local wx, wy = Vastrium_WorldToWindow(x, y)
	say(string.format('steady %s at window %d %d', MEMBER, wx or -1, wy or -1))
	screenshot('steady colours after ' .. step)
	check(step .. ', the colours steady')
end

-- Tamsin moves before the second save, so that it holds another state.
local function secondCycle()
	selectByClick(OTHER, MEMBER)
	local x, y = Vastrium_GetObjectPoint(OTHER)
	Vastrium_ClickWorldAt(x + 32, y + 24)
	followWalk(OTHER, false)
	rest()
	saveAndLoad(' of the second cycle', false)
end

-- Space pauses: the pause line arrives in the message box (logged as it
-- stands, colour mark and all). The left panel's journal button opens the
-- journal over the world screen and closes it again; Space resumes.
local function lastMessage()
	local text = worldMessageBoxText or ''
	return text:match('([^\n]*)$')
end

local function pauseAndJournal()
	local before = worldMessageBoxText or ''
	Vastrium_PressKeyboardButton('space')
	waitFor('the pause line', function() return (worldMessageBoxText or '') ~= before end)
	say('pause line ' .. lastMessage())
	-- The engine string and the date token come from the sample's tables.
	if not lastMessage():find('Paused: day %d+, hour %d+') then
		error('the pause line is not the sample\'s text: ' .. lastMessage(), 0)
	end
	-- Pausing and resuming adds lines until the box holds more than it
	-- shows; each new line makes it scroll to its bottom. An even number
	-- of presses leaves the game paused.
	waitFor('the message box to scroll', function() return chatboxScrollToBottom == 0 end)
	local presses = 0
	while (messageBoxScrolledTo or 0) >= 0 and presses < 12 do
		local text = worldMessageBoxText
		Vastrium_PressKeyboardButton('space')
		presses = presses + 1
		waitFor('a pause line', function() return worldMessageBoxText ~= text end)
		waitFor('the message box to scroll', function() return chatboxScrollToBottom == 0 end)
	end
	if presses % 2 == 1 then
		Vastrium_PressKeyboardButton('space')
		frames(2)
	end
	if not messageBoxScrolledTo or messageBoxScrolledTo >= 0 then
		error('the message box did not scroll to its last line: ' .. tostring(messageBoxScrolledTo), 0)
	end
	say('message box scrolled to ' .. messageBoxScrolledTo .. ' after ' .. presses .. ' more lines')
	screenshot('paused')
	click('journalButton')
	waitFor('the journal', onStack('JOURNAL'))
	say('journal opened')
	screenshot('journal')
	click('journalButton')
	waitFor('the journal to close', offStack('JOURNAL'))
	say('journal closed')
	Vastrium_PressKeyboardButton('space')
	frames(5)
	-- The side bar's pause button pauses as Space does: the world clock
	-- holds until the second click resumes it.
	if worldScreen:CheckIfPaused() then
		error('the world is still paused after the journal', 0)
	end
	click('pauseButton')
	waitFor('the pause button to pause', function() return worldScreen:CheckIfPaused() end)
	local held = timer:GetCurrentTime()
	frames(10)
	if timer:GetCurrentTime() ~= held then
		error('the world clock ran while the pause button held it', 0)
	end
	click('pauseButton')
	waitFor('the pause button to resume', function() return not worldScreen:CheckIfPaused() end)
	waitFor('the world clock to run', function() return timer:GetCurrentTime() ~= held end)
	say('pause button paused the world at ' .. held .. ' and resumed it')
	check('the journal')
end

-- The inventory (a block of its own): the side bar's inventory button
-- opens it over the world, which it pauses; the digit 1 shows Rowan. His
-- wand goes from its quick slot into the pack (screenshot: the wand in the
-- pack's first free slot) and back by clicks on the slots, the pointer carrying
-- it between them; his draught goes to Tamsin through her portrait and
-- comes back the same way into his quick slot. The gear block below adds
-- the pile at his start, the sword and the draught on the ground.
-- Done goes back to the running world, and every member's gear is as
-- before: the fight and the magic use these things later.
local inventory = {}
do
	-- The note's text (the sample's talk table).
	local NOTE_STRREF = 962

	-- The inventory button of a creature item slot: the quick items, the
	-- pack.
	local function buttonOf(slot)
		if slot >= 15 and slot <= 17 then
			return slot - 15 + 5
		end
		return slot - 18 + 30
	end

	local function slotHolding(name, res)
		for _, g in ipairs(creature(name) and creature(name).gear or {}) do
			if g.name == res then
				return g.slot
			end
		end
		return nil
	end

	local function firstFreePackSlot(name)
		local taken = {}
		for _, g in ipairs(creature(name) and creature(name).gear or {}) do
			taken[g.slot] = true
		end
		for slot = 18, 33 do
			if not taken[slot] then
				return slot
			end
		end
		error(name .. '\'s pack is full', 0)
	end

	local function partyGear()
		local lines = {}
		for _, name in ipairs(PARTY) do
			local gear = {}
			for _, g in ipairs(creature(name) and creature(name).gear or {}) do
				table.insert(gear, g.slot .. ':' .. g.name .. 'x' .. g.count)
			end
			table.insert(lines, name .. ' ' .. table.concat(gear, ' '))
		end
		return table.concat(lines, '; ')
	end

	-- A click on a slot picks its item up; the pointer moves over the
	-- title to the target (a portrait takes no motion of its own while its
	-- member's pointer is not set), and a click there puts the item down.
	local function move(from, to)
		click(from)
		frames(2)
		Vastrium_HoverItem(Vastrium_GetMenuItemByName('inventoryTitle'))
		frames(1)
		Vastrium_HoverItem(Vastrium_GetMenuItemByName(to))
		frames(1)
		click(to)
		frames(2)
	end

	local function shows(name)
		return function()
			local record = characters[id]
			return record ~= nil and record.name == name and inventoryEntry('weapon0') ~= nil
		end
	end

	function inventory.play()
		local before = partyGear()
		local from = inventory.toStart()
		click('inventoryButton')
		waitFor('the inventory', onStack('INVENTORY'))
		Vastrium_PressKeyboardButton('1')
		waitFor('Rowan\'s inventory', shows('Rowan'))
		if not worldScreen:CheckIfPaused() then
			error('the world runs behind the inventory', 0)
		end
		say('inventory opened over the paused world: ' .. tostring(TEXT_inventoryError))
		inventory.groundCup()
		inventory.sword()
		local free = firstFreePackSlot('Rowan')
		move('slot_inv_6', 'slot_inv_' .. buttonOf(free))
		waitFor('the wand in the pack', function() return slotHolding('Rowan', 'WAND01') == free end)
		frames(2)
		say(string.format('inventory: the wand went to pack slot %d, which shows %s; its quick slot shows "%s" (empty %d)',
			free, inventoryEntry('group' .. (free - 18)).item.icon, inventoryEntry('personal1').item.icon,
			inventoryEntry('personal1').empty))
		screenshot('the inventory')
		move('slot_inv_' .. buttonOf(free), 'slot_inv_6')
		waitFor('the wand back in its quick slot', function() return slotHolding('Rowan', 'WAND01') == 16 end)
		inventory.draughtOnGround()
		move('slot_inv_5', 'inventoryPortrait1')
		waitFor('the draught with Tamsin', function() return slotHolding('Tamsin', 'POTN01') ~= nil end)
		local given = slotHolding('Tamsin', 'POTN01')
		Vastrium_PressKeyboardButton('2')
		waitFor('Tamsin\'s inventory', shows('Tamsin'))
		move('slot_inv_' .. buttonOf(given), 'inventoryPortrait0')
		waitFor('the draught back with Rowan', function() return slotHolding('Tamsin', 'POTN01') == nil end)
		local back = slotHolding('Rowan', 'POTN01')
		Vastrium_PressKeyboardButton('1')
		waitFor('Rowan\'s inventory again', shows('Rowan'))
		if back ~= 15 then
			move('slot_inv_' .. buttonOf(back), 'slot_inv_5')
		end
		waitFor('the draught in its quick slot', function() return slotHolding('Rowan', 'POTN01') == 15 end)
		say(string.format('inventory: the draught went to Tamsin (slot %d) and back to Rowan (slot %d), then to slot 15',
			given, back))
		inventory.splitArrows()
		click('inventoryDone')
		waitFor('the inventory to close', offStack('INVENTORY'))
		waitFor('the world to run again', function() return not worldScreen:CheckIfPaused() end)
		inventory.backFrom(from)
		local after = partyGear()
		if after ~= before then
			error(string.format('the party\'s gear changed in the inventory: %s, was %s', after, before), 0)
		end
		say('inventory closed, the world runs; gear as before: ' .. after)
	end

	-- On the riverbank Edda reads the note she carries: a right click on
	-- its slot shows it in the item panel, whose button reads "Read"; the
	-- popup says it went into the journal (screenshot), which lists it,
	-- and the note stays in her pack.
	function inventory.readNote(checks)
		local before, gear = positions(), partyGear()
		click('inventoryButton')
		waitFor('the inventory', onStack('INVENTORY'))
		Vastrium_PressKeyboardButton('6')
		waitFor('Edda\'s inventory', shows('Edda'))
		local slot = slotHolding('Edda', 'NOTE01')
		if slot == nil then
			error('Edda carries no note', 0)
		end
		inventoryShowItem(buttonOf(slot))
		frames(2)
		say(string.format('inventory: Edda\'s note "%s" in slot %d, use kind %d, its button "%s"', inventoryItemName(),
			slot, inventoryUseKind(), Vastrium_GetUseButtonText(buttonOf(slot), inventoryUseKind())))
		click('inventoryUse')
		waitFor('the note read', onStack('POPUP_INFO'))
		local listed = false
		for _, entry in ipairs(journalEntries) do
			listed = listed or entry.strref == NOTE_STRREF
		end
		say(string.format('inventory: the note read: "%s"; the journal lists it: %s', Vastrium_FetchString(TEXT_popup_info),
			tostring(listed)))
		screenshot('the note read')
		click('popupInfoDone')
		waitFor('the popup to close', offStack('POPUP_INFO'))
		click('inventoryDone')
		waitFor('the inventory to close', offStack('INVENTORY'))
		if partyGear() ~= gear then
			error('the party\'s gear changed when the note was read', 0)
		end
		say('inventory closed after the note, which Edda keeps')
		checks('the note', before)
	end

	-- For the item uses' block (after the fights and the magic).
	inventory.buttonOf, inventory.slotHolding, inventory.shows = buttonOf, slotHolding, shows
	-- For the gear block below.
	inventory.move, inventory.firstFreePackSlot = move, firstFreePackSlot
end

-- The inventory's gear steps (a block of their own, run by
-- inventory.play): Rowan walks onto the pile at his start, whose cup the
-- inventory's first ground slot shows, on the pile's only page (its page
-- arrows do not move past it); his sword goes from the first weapon slot
-- into the pack (screenshot: the pack shows it, the weapon slot its empty
-- look, he holds his fist) and, put on his paper doll, back into the
-- first weapon slot (screenshot: the sword's icon there, held again); his
-- draught goes on the ground beside the cup and back into its quick slot.
-- Bryn's quiver is split in two and merged again. The cup stays on the
-- ground; after the inventory Rowan walks back to where he stood.
do
	local START_X, START_Y = 128, 192
	-- The pile's box around the start (the area file's Pile02).
	local PILE_LEFT, PILE_TOP, PILE_RIGHT, PILE_BOTTOM = 120, 186, 134, 204
	local SWORD, DRAUGHT, CUP = 'SWORD01', 'POTN01', 'CUP01'
	local FIRST_WEAPON_SLOT, DRAUGHT_SLOT = 35, 15

	-- The pile Rowan stands on, from the game's state.
	local function pileUnder(name)
		local c = creature(name)
		for _, pile in ipairs(state().piles) do
			if pile.x >= PILE_LEFT and pile.x < PILE_RIGHT and pile.y >= PILE_TOP and pile.y < PILE_BOTTOM
				and c.x >= PILE_LEFT and c.x < PILE_RIGHT and c.y >= PILE_TOP and c.y < PILE_BOTTOM then
				return pile
			end
		end
		return nil
	end

	local function pileItems(pile)
		local names = {}
		for _, item in ipairs(pile and pile.items or {}) do
			table.insert(names, item.slot .. ':' .. item.name)
		end
		return table.concat(names, ' ')
	end

	local function heldWeapon()
		local record = characters[id]
		return record and record.weaponName or ''
	end

	-- A click on the pile sends Rowan onto it and opens its panel, which
	-- Escape closes: he stands at his start. Gives where he came from.
	function inventory.toStart()
		local c = creature(MEMBER)
		local from = {c.x, c.y}
		selectByClick(MEMBER, OTHER)
		Vastrium_ClickWorldAt(START_X, START_Y)
		waitFor('the pile at the start', onStack('WORLD_CONTAINER'), WALK_FRAMES)
		Vastrium_PressKeyboardButton('escape')
		waitFor('the pile\'s panel to close', offStack('WORLD_CONTAINER'))
		c = creature(MEMBER)
		local pile = pileUnder(MEMBER)
		say(string.format('inventory: Rowan walked from %d %d to his start, %d %d, onto the pile holding %s', from[1],
			from[2], c.x, c.y, pileItems(pile)))
		if pile == nil or pileItems(pile) ~= '0:' .. CUP then
			error('Rowan does not stand on the pile with the cup at his start', 0)
		end
		return from
	end

	-- Rowan's inventory is open: the ground's first slot shows the cup.
	function inventory.groundCup()
		waitFor('the ground slots', function() return inventoryEntry('ground0') ~= nil end)
		local ground = inventoryEntry('ground0')
		say(string.format('inventory: the ground shows %s (empty %s), the next slot "%s"',
			ground and ground.item.icon or 'nothing', tostring(ground and ground.empty),
			inventoryEntry('ground1') and inventoryEntry('ground1').item.icon or 'nothing'))
		if ground == nil or ground.item.icon ~= 'ICUP01' or ground.empty ~= 0 then
			error('the inventory\'s ground slots do not show the cup at Rowan\'s start', 0)
		end
		inventory.groundPages()
	end

	-- The pile holds fewer than eight items: its page arrows keep the first
	-- (and only) page, which still shows the cup.
	function inventory.groundPages()
		local shown = {inventoryGroundPage()}
		for _, arrow in ipairs({'inventoryGroundNext', 'inventoryGroundBack'}) do
			click(arrow)
			frames(2)
			local ground = inventoryEntry('ground0')
			local icon = ground and ground.empty == 0 and ground.item.icon or 'nothing'
			table.insert(shown, string.format('%s: %s, %s', arrow, inventoryGroundPage(), icon))
			if inventoryGroundPage() ~= 'page 1 of 1' or icon ~= 'ICUP01' then
				error('the ground\'s page arrow ' .. arrow .. ' left the pile\'s only page', 0)
			end
		end
		say('inventory: the ground shows ' .. table.concat(shown, '; '))
	end

	-- The sword from the first weapon slot (button 1) to the pack and back.
	function inventory.sword()
		local held = heldWeapon()
		if inventory.slotHolding(MEMBER, SWORD) ~= FIRST_WEAPON_SLOT then
			error('Rowan\'s sword is not in his first weapon slot', 0)
		end
		local free = inventory.firstFreePackSlot(MEMBER)
		local button = inventory.buttonOf(free)
		inventory.move('slot_inv_1', 'slot_inv_' .. button)
		waitFor('the sword in the pack', function() return inventory.slotHolding(MEMBER, SWORD) == free end)
		frames(2)
		local weapon0 = inventoryEntry('weapon0')
		say(string.format('inventory: the sword went to pack slot %d, which shows %s; the first weapon slot shows %s '
			.. '(empty %d); Rowan holds "%s", held "%s" before', free, inventoryEntry('group' .. (free - 18)).item.icon,
			weapon0.item.icon, weapon0.empty, heldWeapon(), held))
		if heldWeapon() == held then
			error('Rowan still holds his sword with the sword in his pack', 0)
		end
		screenshot('the sword in the pack')
		-- Put on the paper doll, the sword goes to the slot that suits it.
		inventory.move('slot_inv_' .. button, 'inventoryDoll')
		waitFor('the sword in the first weapon slot', function()
			return inventory.slotHolding(MEMBER, SWORD) == FIRST_WEAPON_SLOT
		end)
		frames(2)
		weapon0 = inventoryEntry('weapon0')
		say(string.format('inventory: the sword put on the paper doll is back in slot %d, the first weapon slot shows %s '
			.. '(empty %d); Rowan holds "%s"', inventory.slotHolding(MEMBER, SWORD), weapon0.item.icon, weapon0.empty, heldWeapon()))
		if heldWeapon() ~= held then
			error('Rowan does not hold the sword put back in his first weapon slot', 0)
		end
		screenshot('the sword in its slot')
	end

	-- The draught from its quick slot (button 5) onto the ground's second
	-- slot, beside the cup, and back.
	function inventory.draughtOnGround()
		inventory.move('slot_inv_5', 'slot_inv_69')
		waitFor('the draught on the ground', function()
			return inventory.slotHolding(MEMBER, DRAUGHT) == nil and pileItems(pileUnder(MEMBER)):find(DRAUGHT, 1, true)
		end)
		-- The pile's message tells the menus, which read the table again.
		waitFor('the ground slot showing the draught', function()
			return inventoryEntry('ground1') ~= nil and inventoryEntry('ground1').empty == 0
		end)
		local ground = pileItems(pileUnder(MEMBER))
		say(string.format('inventory: the draught went on the ground: the pile holds %s, its second slot shows %s, '
			.. 'the pack\'s first slot lights %d', ground, inventoryEntry('ground1').item.icon,
			inventoryEntry('group0').highlight))
		inventory.move('slot_inv_69', 'slot_inv_5')
		waitFor('the draught back in its quick slot', function()
			return inventory.slotHolding(MEMBER, DRAUGHT) == DRAUGHT_SLOT
		end)
		frames(2)
		say(string.format('inventory: the draught is back in slot %d; the pile holds %s',
			inventory.slotHolding(MEMBER, DRAUGHT), pileItems(pileUnder(MEMBER))))
		if pileItems(pileUnder(MEMBER)) ~= '0:' .. CUP then
			error('the pile at the start does not hold the cup alone again', 0)
		end
	end

	-- How many of an item a member's slot holds, from the game's state.
	local function countIn(name, slot, res)
		for _, g in ipairs(creature(name) and creature(name).gear or {}) do
			if g.slot == slot and g.name == res then
				return g.count
			end
		end
		return 0
	end

	-- Bryn's quiver (slot 11, button 15) shown in the item panel, its Split
	-- button picks up half of the arrows, which go into a free pack slot
	-- (screenshot: both show arrows); then they go back onto the quiver's
	-- stack, which merges them.
	function inventory.splitArrows()
		local ARCHER, ARROWS, QUIVER, QUIVER_BUTTON = 'Bryn', 'ARROW01', 11, 15
		Vastrium_PressKeyboardButton('3')
		waitFor('Bryn\'s inventory', inventory.shows(ARCHER))
		local whole = countIn(ARCHER, QUIVER, ARROWS)
		local free = inventory.firstFreePackSlot(ARCHER)
		local button = 'slot_inv_' .. inventory.buttonOf(free)
		inventoryShowItem(QUIVER_BUTTON)
		frames(2)
		click('inventorySplit')
		frames(2)
		Vastrium_HoverItem(Vastrium_GetMenuItemByName('inventoryTitle'))
		frames(1)
		Vastrium_HoverItem(Vastrium_GetMenuItemByName(button))
		frames(1)
		click(button)
		frames(2)
		waitFor('the split arrows in the pack', function() return countIn(ARCHER, free, ARROWS) > 0 end)
		say(string.format('inventory: Bryn\'s quiver of %d split: it holds %d, pack slot %d holds %d', whole,
			countIn(ARCHER, QUIVER, ARROWS), free, countIn(ARCHER, free, ARROWS)))
		screenshot('Bryn\'s arrows split')
		inventory.move(button, 'slot_inv_' .. QUIVER_BUTTON)
		waitFor('the arrows merged on the quiver', function() return countIn(ARCHER, free, ARROWS) == 0 end)
		say(string.format('inventory: the arrows went back onto the quiver, which holds %d', countIn(ARCHER, QUIVER,
			ARROWS)))
		if countIn(ARCHER, QUIVER, ARROWS) ~= whole then
			error('Bryn\'s arrows did not merge back onto his quiver', 0)
		end
		Vastrium_PressKeyboardButton('1')
		waitFor('Rowan\'s inventory after Bryn\'s', inventory.shows(MEMBER))
	end

	-- After the inventory Rowan walks back to where he stood before it.
	function inventory.backFrom(from)
		selectByClick(MEMBER, OTHER)
		Vastrium_ClickWorldAt(from[1], from[2])
		followWalk(MEMBER, false)
		local c = creature(MEMBER)
		say(string.format('inventory: Rowan walked back to %d %d; the cup stays on the ground at his start', c.x, c.y))
	end
end

-- The help overlay speaks of one member: opened with the whole party
-- selected (the 'a' key), it selects Rowan alone (screenshot); closed, it
-- gives both selections back. Then the options menu's music slider is
-- set to its middle, step 20 of 40, which the game keeps as 51 percent.
local function selectedNames()
	local s = state()
	local names = {}
	for _, c in ipairs(s.areaCreatures) do
		for _, id in ipairs(s.selected) do
			if c.id == id then
				table.insert(names, c.name)
			end
		end
	end
	table.sort(names)
	return table.concat(names, ' ')
end

local function helpAndOptions()
	Vastrium_PressKeyboardButton('a')
	local whole = {}
	for _, name in ipairs(PARTY) do
		table.insert(whole, name)
	end
	table.sort(whole)
	waitFor('the whole party selected', function() return selectedNames() == table.concat(whole, ' ') end)
	say('selected ' .. selectedNames())
	click('helpButton')
	waitFor('the help overlay', onStack('HELP'))
	say('help opened, selected ' .. selectedNames())
	screenshot('help')
	click('helpClose')
	waitFor('the help overlay to close', offStack('HELP'))
	say('help closed, selected ' .. selectedNames())
	Vastrium_PushMenu('OPTIONS', 0, 0)
	waitFor('the options menu', onStack('OPTIONS'))
	click('musicSlider')
	frames(2)
	say('music option step ' .. Vastrium_GetOption(4, 7))
	click('optionsDone')
	waitFor('the options menu to close', offStack('OPTIONS'))
	check('the help')
end

-- The sample's zoom keys (bindings 37 and 38): four steps in, the
-- landmarks logged where the closer view shows them (screenshot), four
-- steps back out; between them the right arrow is held for ten frames.
-- The sample's area fits the window even at the closest zoom, so the
-- arrow's scroll is held at the area's edge: the landmark does not move.
local ZOOM_IN_KEY, ZOOM_OUT_KEY = 'z', 'x'
local function zoomAndScroll()
	for _ = 1, 4 do
		Vastrium_PressKeyboardButton(ZOOM_IN_KEY)
		frames(2)
	end
	frames(5)
	for _, mark in ipairs(LANDMARKS) do
		local wx, wy = Vastrium_WorldToWindow(mark[2], mark[3])
		say(string.format('zoomed %s at window %d %d', mark[1], wx or -1, wy or -1))
	end
	screenshot('zoomed in')
	local mark = LANDMARKS[1]
	local bx, by = Vastrium_WorldToWindow(mark[2], mark[3])
	Vastrium_HoldKeyboardButton('right', true)
	frames(10)
	Vastrium_HoldKeyboardButton('right', false)
	frames(2)
	local ax, ay = Vastrium_WorldToWindow(mark[2], mark[3])
	say(string.format('arrow scroll: %s moved in the window by %d %d', mark[1], (ax or 0) - (bx or 0),
		(ay or 0) - (by or 0)))
	for _ = 1, 4 do
		Vastrium_PressKeyboardButton(ZOOM_OUT_KEY)
		frames(2)
	end
	frames(10)
	say('zoomed in and out, scrolled')
	check('the zoom')
end

-- Escape, "Load" and the load list's "Cancel": the list was opened over
-- the game, so the game goes on with everyone where they stood and its
-- clock running as before (screenshot).
local function cancelledLoad()
	local saved = positions()
	local clock = timer:GetCurrentTime()
	frames(5)
	local running = timer:GetCurrentTime() ~= clock
	Vastrium_PressKeyboardButton('escape')
	waitFor('the escape menu', onStack('ESC_MENU'))
	click('escLoad')
	waitFor('the load list', onStack('LOAD'))
	click('loadCancel')
	waitFor('the load list to close', offStack('LOAD'))
	waitFor('the game back', onStack('WORLD_ACTIONBAR'))
	clock = timer:GetCurrentTime()
	frames(10)
	say(string.format('load cancelled: the game goes on, its clock %s', (timer:GetCurrentTime() ~= clock) == running
		and 'as before' or 'changed'))
	samePositions(saved, 'the cancelled load')
	check('the cancelled load')
	screenshot('after the cancelled load')
end

-- Escape opens the escape menu over the paused world (screenshot); its
-- save button leads to the save list, where the game is saved as "Sample"
-- into a new slot. The member walks away; Escape and the load button open
-- the list (screenshot), and loading "Sample" puts him back.
local function saveAndLoadByMenus()
	local saved = positions()
	local sx, sy = saved[MEMBER][1], saved[MEMBER][2]
	Vastrium_PressKeyboardButton('escape')
	waitFor('the escape menu', onStack('ESC_MENU'))
	screenshot('the escape menu')
	click('escSave')
	waitFor('the save list', onStack('SAVE'))
	saveNameText = 'Sample'
	click('saveDone')
	waitFor('the save list to close', offStack('SAVE'))
	frames(10)
	say(string.format('menu save Sample with %s at %d %d', MEMBER, sx, sy))
	selectByClick(MEMBER, OTHER)
	Vastrium_ClickWorldAt(sx - 60, sy)
	waitFor('the member to walk away', function()
		local x, y = memberPoint()
		return x ~= nil and (x ~= sx or y ~= sy)
	end)
	Vastrium_PressKeyboardButton('escape')
	waitFor('the escape menu', onStack('ESC_MENU'))
	click('escLoad')
	waitFor('the load list', onStack('LOAD'))
	local names, file = {}, nil
	for _, entry in ipairs(gameSaves.files) do
		table.insert(names, entry.fileName)
		if entry.slotName == 'Sample' then
			file = entry.fileName
		end
	end
	say('load list: ' .. table.concat(names, ', '))
	frames(2)
	screenshot('the load list')
	if file == nil then
		error('no saved game Sample in the load list', 0)
	end
	loadScreen:LoadGame(file)
	waitForLoad(sx, sy)
	local x, y = memberPoint()
	say(string.format('menu load %s with %s at %d %d', file, MEMBER, x or -1, y or -1))
	samePositions(saved, 'the menu load')
	check('the menu load')
end

-- A note of the player's own in the journal: typed into the journal's
-- edit field and added with its button (Vastrium_OnAddUserEntry), it takes
-- an added reference from 3000000 on and shows in the list (screenshot).
local NOTE = 'The chest by the clearing holds gold and a ring.'
local CHEST_X, CHEST_Y = 420, 315
local RING = 'RING0100'

local function hasValue(list, value)
	for _, v in ipairs(list or {}) do
		if v == value then
			return true
		end
	end
	return false
end

-- The journal's first player note, by its reference, or nil.
local function playerNote(s)
	for _, strref in ipairs(s.journal) do
		if strref >= 3000000 then
			return strref
		end
	end
	return nil
end

local function journalNote()
	click('journalButton')
	waitFor('the journal', onStack('JOURNAL'))
	journalNoteText = NOTE
	click('journalAdd')
	waitFor('the note in the journal', function() return playerNote(state()) ~= nil end)
	for _, entry in ipairs(journalEntries or {}) do
		say(string.format('journal lists %d: %s', entry.strref, entry.text))
	end
	screenshot('the journal note')
	click('journalButton')
	waitFor('the journal to close', offStack('JOURNAL'))
	check('the journal note')
	return playerNote(state())
end

-- The chest by the clearing: a click on it sends the member to open it;
-- the panel shows its gold and ring (screenshot), "Take all" moves the
-- gold to the purse and the ring into the member's pack, and selecting the
-- other member closes the panel.
local function memberItems(name)
	local c = creature(name)
	return c and c.items or {}
end

-- The chest's panel closed by a player's way out: the action bar comes
-- back in its place (screenshot).
local function closeChest(how, close)
	close()
	waitFor('the chest to close by ' .. how, offStack('WORLD_CONTAINER'))
	waitFor('the action bar after the chest', onStack('WORLD_ACTIONBAR'))
	say('chest closed by ' .. how)
	screenshot('the chest closed by ' .. how)
end

local function openChest(what)
	selectByClick(MEMBER, OTHER)
	Vastrium_ClickWorldAt(CHEST_X, CHEST_Y)
	waitFor(what, onStack('WORLD_CONTAINER'), WALK_FRAMES)
	waitFor('the chest\'s items', function()
		return lootIcon('containerItems', 0) ~= '' and lootIcon('containerItems', 1) ~= ''
	end)
end

-- The ground pile by the start and the locked door whose key it holds
-- (one table, as the file's main chunk is near Lua's limit of locals).
local pileAndDoor = {
	pileX = 151, pileY = 197,
	door = 'Door02', lockedLine = 'It is locked.', gaveLine = 'The old lock gives at last.', doorway = 'Door01',
	-- A point on the door's closed leaf, and one west of it within reach.
	doorX = 451, doorY = 72, byDoorX = 420, byDoorY = 80,
}

-- The pile's panel draws the key and the gem in their slots (screenshot),
-- and Escape closes it with both still there.
function pileAndDoor.groundPile()
	local p = pileAndDoor
	-- Rowan starts beside the pile: he steps away first, so that the click
	-- finds the pile and not him.
	selectByClick(MEMBER, OTHER)
	Vastrium_ClickWorldAt(p.pileX, p.pileY + 60)
	followWalk(MEMBER, false)
	Vastrium_ClickWorldAt(p.pileX, p.pileY)
	waitFor('the pile\'s panel', onStack('WORLD_CONTAINER'), WALK_FRAMES)
	waitFor('the pile\'s items drawn', function()
		return lootIcon('containerItems', 0) ~= '' and lootIcon('containerItems', 1) ~= ''
	end)
	say(string.format('pile shows %s and %s', lootIcon('containerItems', 0), lootIcon('containerItems', 1)))
	screenshot('the ground pile')
	Vastrium_PressKeyboardButton('escape')
	waitFor('the pile\'s panel to close', offStack('WORLD_CONTAINER'))
	waitFor('the action bar', onStack('WORLD_ACTIONBAR'))
	check('the ground pile')
end

function pileAndDoor.doorState()
	for _, door in ipairs(state().doors) do
		if door.name == pileAndDoor.door then
			return door
		end
	end
	error('the area has no door ' .. pileAndDoor.door, 0)
end

function pileAndDoor.doorwayOpen()
	for _, door in ipairs(state().doors) do
		if door.name == pileAndDoor.doorway then
			return door.open
		end
	end
	return nil
end

-- How many lines of the message box say the door is locked.
function pileAndDoor.lockedLines()
	local n = 0
	for line in (worldMessageBoxText or ''):gmatch('[^\n]+') do
		n = n + (line:find(pileAndDoor.lockedLine, 1, true) and 1 or 0)
	end
	return n
end

-- Rowan alone walks up to the door, and a click on its leaf sends him.
function pileAndDoor.clickDoor()
	local p = pileAndDoor
	selectByClick(MEMBER, OTHER)
	Vastrium_ClickWorldAt(p.byDoorX, p.byDoorY)
	followWalk(MEMBER, false)
	Vastrium_ClickWorldAt(p.doorX, p.doorY)
end

-- A click on the locked door without its key says "It is locked." and
-- leaves it shut (screenshot: the upright leaf with its lock plate); with
-- the pile's key and gem taken into Rowan's pack, the same click opens it
-- (screenshot: the leaf swung east) and nothing is said; Rowan walks back
-- to where the pile lay.
function pileAndDoor.lockedDoor()
	local p = pileAndDoor
	local said = p.lockedLines()
	p.clickDoor()
	waitFor('the locked line', function() return p.lockedLines() > said end)
	frames(5)
	local door = p.doorState()
	say(string.format('without the key: the door open %s, locked %s, the last line "%s"', tostring(door.open),
		tostring(door.locked), lastMessage()))
	if door.open or not door.locked then
		error('the locked door gave way without its key', 0)
	end
	say(string.format('the door\'s leaf at window %d %d', Vastrium_WorldToWindow(p.doorX, p.doorY)))
	-- The pointer leaves the door, whose outline it lights.
	Vastrium_HoverMouseOver(p.byDoorX, p.byDoorY + 60)
	screenshot('the locked door')
	check('the locked door')

	-- The checks leave the last member selected: Rowan goes for the key.
	selectByClick(MEMBER, OTHER)
	Vastrium_ClickWorldAt(p.pileX, p.pileY)
	waitFor('the pile\'s panel', onStack('WORLD_CONTAINER'), WALK_FRAMES)
	waitFor('the pile\'s items drawn', function() return lootIcon('containerItems', 0) ~= '' end)
	click('takeAll')
	waitFor('the key in the pack', function() return hasValue(memberItems(MEMBER), 'KEY0100') end)
	Vastrium_PressKeyboardButton('escape')
	waitFor('the pile\'s panel to close', offStack('WORLD_CONTAINER'))
	say(string.format('%s carries %s', MEMBER, table.concat(memberItems(MEMBER), ' ')))

	p.clickDoor()
	waitFor('the door to open', function() return p.doorState().open end)
	frames(10)
	door = p.doorState()
	say(string.format('with the key: the door open %s, locked %s, the locked line said %d more times',
		tostring(door.open), tostring(door.locked), p.lockedLines() - said - 1))
	if door.locked or p.lockedLines() ~= said + 1 then
		error('the key did not open the door at the first click', 0)
	end
	-- The door's own script tells it gave way and keeps it in the area.
	waitFor('the door\'s word', function() return state().areaVariables.DOORGAVE == 1 end)
	frames(20)
	say(string.format('the door\'s script: DoorGave %s, the doorway\'s door open %s, the last line "%s"',
		tostring(state().areaVariables.DOORGAVE), tostring(p.doorwayOpen()), lastMessage()))
	if not (worldMessageBoxText or ''):find(p.gaveLine, 1, true) or not p.doorwayOpen() then
		error('the door\'s script did not say it gave way, or shut the doorway', 0)
	end
	screenshot('the door opened with its key')
	-- Rowan goes back to where the pile lay, where the play goes on, and
	-- comes to it from the south as he did to open it: he stands as he
	-- stood after the pile's step. The tap goes to the east side of the
	-- pile's cell, out of a finger's reach of the pile at the start.
	selectByClick(MEMBER, OTHER)
	Vastrium_ClickWorldAt(p.pileX, p.pileY + 60)
	followWalk(MEMBER, false)
	Vastrium_ClickWorldAt(p.pileX + 8, p.pileY)
	followWalk(MEMBER, false)
	check('the opened door')
end

-- The chest shows its gold and ring (screenshot); Escape closes it
-- (screenshot), and opened again, "Take all" empties it and the side bar's
-- world button closes it (screenshot).
local function lootChest()
	local gold = state().partyGold
	openChest('the chest to open')
	say(string.format('chest shows %s and %s', lootIcon('containerItems', 0), lootIcon('containerItems', 1)))
	screenshot('the chest')
	closeChest('Escape', function() Vastrium_PressKeyboardButton('escape') end)
	check('the chest closed by Escape')
	-- Rowan stands on the chest's point: he steps aside, out of its
	-- reach, so that the next click finds the chest and not him.
	selectByClick(MEMBER, OTHER)
	Vastrium_ClickWorldAt(CHEST_X - 20, CHEST_Y + 50)
	followWalk(MEMBER, false)
	openChest('the chest to open again')
	click('takeAll')
	waitFor('the ring in the pack', function() return hasValue(memberItems(MEMBER), RING) end)
	local now = state().partyGold
	say(string.format('took all: gold %d to %d, %s carries %s', gold, now, MEMBER,
		table.concat(memberItems(MEMBER), ' ')))
	if now ~= gold + 25 then
		error(string.format('the purse grew by %d, not 25', now - gold), 0)
	end
	closeChest('the world button', function() click('worldButton') end)
	check('the chest')
	return now
end

-- The area map from the left panel (screenshot: the small map, its fog,
-- the markers and the view's outline), and back to the world.
-- A right click on explored ground opens the note panel; the text typed
-- there and "Done" place a note of the player's own, whose marker the
-- notes' table then lists at that point.
local MAP_NOTE = 'Reeds grow thick by the pond.'
local MAP_NOTE_X, MAP_NOTE_Y = 220, 240

local function mapNoteWith(text)
	for id, note in pairs(mapnoteSettings or {}) do
		if Vastrium_FetchString(note.text) == text then
			return id, note
		end
	end
	return nil
end

local function mapNoteByRightClick()
	Vastrium_RightClickWorldAt(MAP_NOTE_X, MAP_NOTE_Y)
	waitFor('the note panel', onStack('NOTE_ADD'))
	mapNoteEdit = MAP_NOTE
	click('mapNoteDone')
	waitFor('the note panel to close', offStack('NOTE_ADD'))
	waitFor('the new map note', function() return mapNoteWith(MAP_NOTE) ~= nil end)
	local id, note = mapNoteWith(MAP_NOTE)
	say(string.format('map note added by right click: %d at %d %d: %s', id, note.worldCoord.x, note.worldCoord.y,
		Vastrium_FetchString(note.text)))
end

local function areaMap()
	worldScreen:OnLeftPanelButtonClick(1)
	waitFor('the area map', onStack('AREA_MAP'))
	say('area map opened')
	screenshot('the area map')
	mapNoteByRightClick()
	worldScreen:OnLeftPanelButtonClick(0)
	waitFor('the area map to close', offStack('AREA_MAP'))
	-- The world view zooms back from the whole area over a few frames.
	frames(30)
	check('the area map')
end

-- The villager: Rowan walks up beside him (a creature answers a click
-- only while the party sees it), and a click on him starts his dialog,
-- which pauses the game: the panel shows the greeting over both replies
-- (screenshot). The first reply, chosen as a player picks it, ends the
-- dialog, echoes in the message box and writes the journal entry about
-- the chest; the action bar comes back.
local JOURNAL_CHEST = 33

-- A text without the colour marks the message box puts around names and
-- lines.
local function plain(text)
	return (text:gsub('%^0x%x%x%x%x%x%x%x%x', ''):gsub('%^%-', ''))
end

local function talkToVillager()
	local vx, vy = Vastrium_GetObjectPoint(VILLAGER)
	if vx == nil then
		error('no ' .. VILLAGER .. ' in the area', 0)
	end
	selectByClick(MEMBER, OTHER)
	Vastrium_ClickWorldAt(vx - 40, vy + 12)
	followWalk(MEMBER, false)
	Vastrium_ClickWorldAt(vx, vy)
	waitFor('the villager\'s dialog', onStack('WORLD_DIALOG'), WALK_FRAMES)
	waitFor('the dialog\'s replies', function()
		return type(worldPlayerDialogChoices) == 'table' and #worldPlayerDialogChoices == 3
	end)
	say('dialog greeting: ' .. plain(worldNPCDialogText or ''):gsub('\n', ' / '))
	for i, choice in ipairs(worldPlayerDialogChoices) do
		say(string.format('dialog reply %d: %s', i, (plain(choice.text):gsub('^%d+: ', ''))))
	end
	local reply = plain(worldPlayerDialogChoices[1].text):gsub('^%d+: ', '')
	screenshot('the dialog')
	Vastrium_SelectDialogueOption(1)
	waitFor('the dialog to end', offStack('WORLD_DIALOG'))
	waitFor('the action bar', onStack('WORLD_ACTIONBAR'))
	say('dialog ended')
	-- The chosen reply echoes in the message box under the member's name;
	-- the journal entry it wrote shows there under the journal's header.
	local function messageWith(text)
		local found
		for line in (worldMessageBoxText or ''):gmatch('[^\n]+') do
			if plain(line):find(text, 1, true) then
				found = plain(line)
			end
		end
		return found
	end
	-- Both arrive as messages, after the panel has gone.
	waitFor('the chosen reply "' .. reply .. '" in the message box', function() return messageWith(reply) ~= nil end)
	say('dialog reply chosen: ' .. messageWith(reply))
	say('journal line: ' .. tostring(messageWith(Vastrium_FetchString(JOURNAL_CHEST))))
	if not hasValue(state().journal, JOURNAL_CHEST) then
		error('the first reply wrote no journal entry ' .. JOURNAL_CHEST, 0)
	end
	say(string.format('journal after the dialog: %s', table.concat(state().journal, ' ')))
	check('the dialog')
end

-- The villager asked again, and the third reply has him join: the party
-- is full, so he waits and the party picker opens over the world
-- (screenshot: the leader and the six others). His portrait chosen and
-- "Remove" pressed send him away; "Done" closes the picker, the action bar
-- comes back and the party is the six it was.
local function pickList()
	local names, byId = {}, {}
	for _, c in ipairs(state().areaCreatures) do
		byId[c.id] = c.name
	end
	for i = 0, 5 do
		local id = worldScreen:GetPickPartyCharacterId(i)
		if id ~= -1 then
			table.insert(names, byId[id] or ('id ' .. id))
		end
	end
	return names
end

local function villagerJoins()
	local vx, vy = Vastrium_GetObjectPoint(VILLAGER)
	local villager = creature(VILLAGER)
	if villager == nil then
		error('no single ' .. VILLAGER .. ' in the area', 0)
	end
	selectByClick(MEMBER, OTHER)
	Vastrium_ClickWorldAt(vx, vy)
	waitFor('the villager\'s dialog', onStack('WORLD_DIALOG'), WALK_FRAMES)
	waitFor('the dialog\'s replies', function()
		return type(worldPlayerDialogChoices) == 'table' and #worldPlayerDialogChoices == 3
	end)
	Vastrium_SelectDialogueOption(3)
	waitFor('the dialog to end', offStack('WORLD_DIALOG'))
	say('join reply chosen')
	waitFor('the party picker', onStack('WORLD_PICKPARTY'))
	waitFor('the picker\'s list', function() return #pickList() == 6 end)
	say('party picker lists ' .. table.concat(pickList(), ' '))
	if Vastrium_IsMenuOnStack('WORLD_ACTIONBAR') ~= nil then
		error('the action bar stayed up under the party picker', 0)
	end
	screenshot('the party picker')
	local index
	for i = 0, 5 do
		if worldScreen:GetPickPartyCharacterId(i) == villager.id then
			index = i
		end
	end
	if index == nil then
		error('the picker does not list the ' .. VILLAGER, 0)
	end
	if worldScreen:IsPickPartyDoneButtonClickable() then
		error('done was clickable before anyone left', 0)
	end
	click('pickPortrait' .. index)
	waitFor('the villager chosen', function() return worldScreen:GetPickPartyRemoveCharacterId() == villager.id end)
	say(string.format('party picker chose %d of %d', index, #pickList()))
	screenshot('the villager chosen')
	click('pickPartyRemove')
	waitFor('done to be clickable', function() return worldScreen:IsPickPartyDoneButtonClickable() end)
	say('party picker after the removal lists ' .. table.concat(pickList(), ' '))
	click('pickPartyDone')
	waitFor('the picker to close', offStack('WORLD_PICKPARTY'))
	waitFor('the action bar', onStack('WORLD_ACTIONBAR'))
	-- His leaving runs as his own action once the clock runs again.
	frames(30)
	local names = {}
	local s = state()
	local byId = {}
	for _, c in ipairs(s.areaCreatures) do
		byId[c.id] = c.name
	end
	for _, id in ipairs(s.partySlots) do
		table.insert(names, byId[id] or ('id ' .. id))
	end
	say('party after the picker: ' .. table.concat(names, ' '))
	check('the party picker')
	screenshot('the party after the picker')
end

-- After a quick save and load the purse, the ring, the journal note and
-- the villager's journal entry are still there.
local function lootKept(gold, note)
	saveAndLoad(' after the chest', false)
	local s = state()
	local text = Vastrium_FetchString(note)
	say(string.format('loaded: gold %d, %s carries %s, journal %s, note %d: %s', s.partyGold, MEMBER,
		table.concat(memberItems(MEMBER), ' '), table.concat(s.journal, ' '), note, text))
	if s.partyGold ~= gold or not hasValue(memberItems(MEMBER), RING) or not hasValue(s.journal, note)
		or text ~= NOTE or not hasValue(s.journal, JOURNAL_CHEST) then
		error('the loaded game lost the gold, the ring, the journal note or the villager\'s entry', 0)
	end
end

-- A creature without a dialog, clicked: Rowan steps up beside the cow,
-- sets off for the grass south of it and, on his way, is sent to the cow
-- instead, which answers that it has nothing to say, under its name. Sent
-- to the grass again, he walks there: the talk was his order since, not
-- the walk.
local GRASS_X, GRASS_Y = 208, 168

local function talkToCow()
	local cx, cy = Vastrium_GetObjectPoint('Cow')
	if cx == nil then
		error('no Cow in the area', 0)
	end
	selectByClick(MEMBER, OTHER)
	Vastrium_ClickWorldAt(cx + 48, cy + 24)
	followWalk(MEMBER, false)
	local before = worldMessageBoxText or ''
	Vastrium_ClickWorldAt(GRASS_X, GRASS_Y)
	frames(5)
	Vastrium_ClickWorldAt(cx, cy)
	waitFor('the cow\'s answer', function()
		return (worldMessageBoxText or '') ~= before and plain(lastMessage()):find('^Cow: ') ~= nil
	end, WALK_FRAMES)
	say('cow answers: ' .. plain(lastMessage()))
	-- He may still be stepping up to the cow.
	local lastX, lastY, still = nil, nil, 0
	waitFor('Rowan to stand still', function()
		local x, y = memberPoint()
		still = (x == lastX and y == lastY) and still + 1 or 0
		lastX, lastY = x, y
		return still >= STILL_FRAMES
	end, WALK_FRAMES)
	Vastrium_ClickWorldAt(GRASS_X, GRASS_Y)
	local x, y = followWalk(MEMBER, false)
	local ax, ay = cellOf(x, y)
	local bx, by = cellOf(GRASS_X, GRASS_Y)
	if math.abs(ax - bx) > 2 or math.abs(ay - by) > 2 then
		error(string.format('sent again to %d %d after the talk, %s stopped at %d %d', GRASS_X, GRASS_Y, MEMBER, x, y), 0)
	end
	say('walked to the point ordered before the talk')
	check('the talk to the cow')
end

-- The world map (a block of its own). The map picture (800 x 500) sits
-- centred in the map item (1000 x 564 at 12, 40 of WORLD_MAP): a map
-- point (x, y) shows at window (x + 112, y + 72), and is item point
-- (x + 100, y + 32).
local MAP_ITEM_X, MAP_ITEM_Y = 112, 72
local MAP_TO_ITEM_X, MAP_TO_ITEM_Y = 100, 32
local MAP_AREAS = {{'AR0100', 560, 260}, {'AR0200', 200, 220}}
-- A point on the village's travel edge (the two westmost search cells).
local EDGE_X, EDGE_Y = 8, 192
-- The road from the village to the riverbank: distance 2, four game hours
-- a unit.
local ROAD_TICKS = 36000

-- Opened from the area map's "World" button, the map only shows (mode 0):
-- no "Travel"; "Close" goes back to the area map.
local function worldMapView()
	worldScreen:OnLeftPanelButtonClick(1)
	waitFor('the area map', onStack('AREA_MAP'))
	click('worldMapButton')
	waitFor('the world map', onStack('WORLD_MAP'))
	if worldMapScreen:IsTravelButtonVisible() then
		error('the world map opened to look at offers a journey', 0)
	end
	for _, a in ipairs(MAP_AREAS) do
		say(string.format('world map %s at window %d %d', a[1], a[2] + MAP_ITEM_X, a[3] + MAP_ITEM_Y))
	end
	say('world map opened')
	screenshot('the world map')
	click('worldMapClose')
	waitFor('the world map to close', offStack('WORLD_MAP'))
	waitFor('the area map again', onStack('AREA_MAP'))
	say('world map closed')
	worldScreen:OnLeftPanelButtonClick(0)
	waitFor('the area map to close', offStack('AREA_MAP'))
	frames(30)
	check('the world map')
end

-- The riverbank's own creatures: the hedge witch in the north, the birds
-- west of her and the beast in the south-east; and the raiders who
-- stand towards the river in the south, west of where the party arrives
-- and out of its sight.
local RIVERBANK_CREATURES = {'Witch', 'Gull', 'Tern', 'Warden'}
local HOSTILES = {'Raider', 'Poacher', 'Lookout'}

-- What the riverbank must hold on arrival: the six members, each once and
-- in a cell of its own, in the party's slots, near the east side's entry
-- (unless they have walked about since, `walked`); its own creatures and
-- the three raiders, each once, the raiders hostile until the party has
-- walked to them and fought.
local function arrivalFaults(s, walked)
	local faults = {}
	if s.areaName ~= 'AR0200' then
		table.insert(faults, 'the party stands in ' .. tostring(s.areaName))
	end
	local names = byName(s)
	if #s.areaCreatures ~= #PARTY + #HOSTILES + #RIVERBANK_CREATURES then
		table.insert(faults, string.format('the riverbank holds %d creatures, not %d', #s.areaCreatures,
			#PARTY + #HOSTILES + #RIVERBANK_CREATURES))
	end
	for _, name in ipairs(RIVERBANK_CREATURES) do
		if names[name] == nil or #names[name] ~= 1 then
			table.insert(faults, name .. ' is not in the riverbank once')
		end
	end
	for _, name in ipairs(HOSTILES) do
		local found = names[name]
		if found == nil or #found ~= 1 or (not walked and found[1].ea ~= 255) then
			table.insert(faults, name .. ' is not in the riverbank once' .. (walked and '' or ', hostile'))
		end
	end
	local cells = {}
	for slot, name in ipairs(PARTY) do
		local found = names[name]
		if found == nil or #found ~= 1 then
			table.insert(faults, name .. ' is not in the riverbank once')
		else
			local c = found[1]
			if s.partySlots[slot] ~= c.id then
				table.insert(faults, string.format('party slot %d does not hold %s', slot - 1, name))
			end
			local key = string.format('%d %d', cellOf(c.x, c.y))
			if cells[key] then
				table.insert(faults, string.format('%s and %s share the cell %s', cells[key], name, key))
			end
			cells[key] = name
			-- The entry on the east side, (width - 161, height / 2): the
			-- formation of six reaches some 160 pixels from its leader.
			if not walked and (math.abs(c.x - (s.areaWidth - 161)) > 176 or
					math.abs(c.y - math.floor(s.areaHeight / 2)) > 176) then
				table.insert(faults, string.format('%s stands at %d %d, far from the entry', name, c.x, c.y))
			end
		end
	end
	for _, name in ipairs(RIVERBANK_CREATURES) do
		if names[name] == nil or #names[name] ~= 1 then
			table.insert(faults, name .. ' is not in the riverbank once')
		end
	end
	if s.searchMarks ~= s.footprintMarks then
		table.insert(faults, string.format('the search map counts %d creature marks where the creatures put %d',
			s.searchMarks, s.footprintMarks))
	end
	return faults
end

-- The whole party sent to the village's west edge: gathered there, the
-- world map opens for a journey (mode 1, "Travel" shown). A press on the
-- riverbank's icon picks it, "Travel" sets out, and the party arrives in
-- "AR0200" on its east side, in formation, the clock on by the road's
-- time (screenshot).
local function journey()
	Vastrium_PressKeyboardButton('a')
	waitFor('the whole party selected', function() return #state().selected == #PARTY end)
	local before = timer:GetCurrentTime()
	Vastrium_ClickWorldAt(EDGE_X, EDGE_Y)
	waitFor('the world map for the journey', onStack('WORLD_MAP'), WALK_FRAMES)
	if not worldMapScreen:IsTravelButtonVisible() then
		error('the world map opened at the edge offers no journey', 0)
	end
	say('world map opened for the journey')
	local to = MAP_AREAS[2]
	worldMapScreen:OnMapMouseDown(to[2] + MAP_TO_ITEM_X, to[3] + MAP_TO_ITEM_Y)
	if not worldMapScreen:IsTravelButtonClickable() then
		error('the riverbank cannot be picked on the world map', 0)
	end
	click('worldMapTravel')
	waitFor('the party in the riverbank', function()
		local s = Vastrium_GetGameState()
		return s ~= nil and s.hasArea and s.areaName == 'AR0200' and Vastrium_IsMenuOnStack('WORLD_MAP') == nil
	end)
	frames(30)
	local s = state()
	say(string.format('travelled to %s: the clock moved by %d of the road\'s %d', s.areaName,
		timer:GetCurrentTime() - before, ROAD_TICKS))
	-- The journey's time shows in the message box once it is over.
	waitFor('the arrival line', function() return (worldMessageBoxText or ''):find('Arrived on day') ~= nil end)
	say('arrival line: ' .. plain((worldMessageBoxText or ''):match('([^\n]*Arrived on day[^\n]*)')))
	for _, c in ipairs(s.areaCreatures) do
		local wx, wy = Vastrium_WorldToWindow(c.x, c.y)
		say(string.format('%s %s at %d %d, window %d %d', c.partySlot ~= -1 and 'arrived' or 'on the riverbank stands',
			c.name, c.x, c.y, wx or -1, wy or -1))
	end
	screenshot('the riverbank')
	local faults = viewFaults(arrivalFaults(s), s)
	noteFaults('the journey', faults)
	if #faults == 0 then
		say('the party holds together after the journey')
	end
end

-- The priest book, the debug keys and the cheat console (a block of their
-- own). Tamsin is the party's priest: the book opens with the sample's
-- priest book key, shows her on '2' (the second portrait's key), lists her
-- six spells of level 1 and six free slots (screenshot); a click on the
-- first spell memorises it (screenshot: it in the first slot, sparkling;
-- and once the sparkle is over, its name in the slot).
-- "Done" returns to the world. With the sample's "Debug Mode" (from its
-- luaAuto.cfg), Ctrl + 't' moves the clock on an hour and Ctrl + 'x' shows
-- the position line; Ctrl + Space opens the cheat console over the action
-- bar (screenshot), and a command run there adds gold and closes it.
local PRIEST_KEY = 'p'
local PRIEST_SPELLS = {'Dawn Blessing', 'Mending Touch', 'Sun Spark', 'Ember Burst', 'Still Hand', 'Loosen'}
local DEBUG_HOUR_TICKS = 4500
local CONSOLE_GOLD = 25

-- A spell book's page as its menu's lists hold it: the known spells' names
-- and the memorised copies' names (the priest's or the mage's lists).
local function bookPage(knownList, memorizedList)
	local known, memorized = {}, {}
	for _, spell in ipairs(knownList or {}) do
		table.insert(known, spell.name)
	end
	for _, copy in ipairs(memorizedList or {}) do
		table.insert(memorized, copy.name)
	end
	return table.concat(known, ', '), table.concat(memorized, ', ')
end

local function priestBook()
	Vastrium_PressKeyboardButton(PRIEST_KEY)
	waitFor('the priest book', onStack('PRIEST'))
	Vastrium_PressKeyboardButton('2')
	waitFor('the priest book to show Tamsin', function() return priestName == OTHER end)
	local known, memorized = bookPage(priestKnown, priestMemorized)
	say(string.format('priest book of %s, level %d, enabled %s: known %s; slots %s', priestName,
		priestScreen:GetSpellLevel() + 1, tostring(priestBookEnabled), known, memorized))
	if known ~= table.concat(PRIEST_SPELLS, ', ') or not priestBookEnabled then
		error('the priest book does not list the priest\'s six spells', 0)
	end
	screenshot('the priest book')
	Vastrium_SelectListItem(PRIEST_SPELLS[1])
	waitFor('the memorised spell', function() return priestMemorized[1] and priestMemorized[1].resref ~= nil end)
	known, memorized = bookPage(priestKnown, priestMemorized)
	say('priest book memorised: ' .. memorized)
	screenshot('the memorised spell')
	-- The sparkle hides the copy's name; once it is done the name shows.
	waitFor('the sparkle to end', function() return next(priestSparkles) == nil end)
	frames(2)
	say('priest book sparkle ended')
	screenshot('the memorised copy')
	click('priestDone')
	waitFor('the priest book to close', offStack('PRIEST'))
	say('priest book closed')
end

local function debugKeys()
	local before = timer:GetCurrentTime()
	Vastrium_PressKeyWithCtrl('t')
	frames(3)
	say(string.format('debug time: the clock moved by %d', timer:GetCurrentTime() - before))
	Vastrium_PressKeyWithCtrl('x')
	waitFor('the position line', function() return (worldMessageBoxText or ''):find('Mouse Position:') ~= nil end)
	say('debug position: ' .. plain((worldMessageBoxText or ''):match('([^\n]*Mouse Position:[^\n]*)')))
end

local function cheatConsole()
	local gold = state().partyGold
	Vastrium_PressKeyWithCtrl('space')
	waitFor('the cheat console', onStack('cheatConsole'))
	if Vastrium_IsMenuOnStack('WORLD_ACTIONBAR') ~= nil then
		error('the cheat console opened beside the action bar', 0)
	end
	say('cheat console opened')
	screenshot('the cheat console')
	Vastrium_EnterEdit(string.format('C:AddGold(%d)', CONSOLE_GOLD), 'luaEdit')
	click('consoleRun')
	waitFor('the cheat console to close', offStack('cheatConsole'))
	waitFor('the action bar', onStack('WORLD_ACTIONBAR'))
	say(string.format('cheat console closed: gold %d to %d', gold, state().partyGold))
	if state().partyGold ~= gold + CONSOLE_GOLD then
		error('the console command did not add its gold', 0)
	end
	-- Typed and run with Return: the line stands in the message log.
	do
		local line = string.format('C:GetGlobal(%q, %q)', 'consoleSeen', 'GLOBAL')
		Vastrium_PressKeyWithCtrl('space')
		waitFor('the cheat console again', onStack('cheatConsole'))
		Vastrium_EnterEdit(line, 'luaEdit')
		Vastrium_PressKeyboardButton('return')
		waitFor('the cheat console to close after Return', offStack('cheatConsole'))
		local logText = plain(worldMessageBoxText or '')
		if not logText:find(line, 1, true) or not logText:find('Global: CONSOLESEEN GLOBALDoes not exist', 1, true) then
			error('the console line run with Return is not in the message log', 0)
		end
		say('console echo: ' .. line)
		-- The message box scrolls to its new last lines when it is drawn.
		waitFor('the message box to scroll', function() return chatboxScrollToBottom == 0 end)
		frames(2)
		say(string.format('console log scrolled to %d', messageBoxScrolledTo or 1))
		screenshot('the console line in the message log')
	end
	local faults = arrivalFaults(state(), true)
	noteFaults('the priest book and the console', faults)
	if #faults == 0 then
		say('the party holds together after the priest book and the console')
	end
end

-- Each party member's point and window point, logged under the prefix,
-- for the checks of a screenshot taken next.
local function logPartyPoints(prefix)
	for _, c in ipairs(state().areaCreatures) do
		if c.partySlot ~= -1 then
			local wx, wy = Vastrium_WorldToWindow(c.x, c.y)
			say(string.format('%s %s at %d %d, window %d %d', prefix, c.name, c.x, c.y, wx or -1, wy or -1))
		end
	end
end

-- The party holds together and stands where it stood before the step.
local function riverbankChecks(step, before)
	local s = state()
	local faults = viewFaults(messageFaults(movedFaults(arrivalFaults(s, true), PARTY, before, positions())), s)
	noteFaults(step, faults)
	if #faults == 0 then
		say('the party holds together after ' .. step)
	end
end

-- Escape in the priest book closes it as its "Done" does: the world comes
-- back with its action bar and the party where it stood (screenshot).
local function priestBookEscape()
	local before = positions()
	Vastrium_PressKeyboardButton(PRIEST_KEY)
	waitFor('the priest book', onStack('PRIEST'))
	Vastrium_PressKeyboardButton('escape')
	waitFor('the priest book to close', offStack('PRIEST'))
	waitFor('the action bar', onStack('WORLD_ACTIONBAR'))
	say('priest book closed by Escape')
	logPartyPoints('after the book\'s Escape')
	screenshot('the world after the priest book\'s Escape')
	riverbankChecks('the priest book\'s Escape', before)
end

-- Escape in the cheat console closes it and brings the action bar with its
-- message box back (screenshot).
-- The priest's record beside the book is the character table the book
-- exports for her: it must show Tamsin as the game holds her (the state's
-- hit points, her file's portrait, wisdom and level 2, her six known spells)
-- and the line the menu shows must be made of that record.
local function priestRecord()
	local before = positions()
	Vastrium_PressKeyboardButton(PRIEST_KEY)
	waitFor('the priest book', onStack('PRIEST'))
	Vastrium_PressKeyboardButton('2')
	waitFor('the priest book to show Tamsin', function() return priestName == OTHER end)
	local member
	for _, m in ipairs(state().party) do
		if m.name == OTHER then
			member = m
		end
	end
	local record = characters[id]
	local faults = {}
	if member == nil or record == nil or member.id ~= id then
		table.insert(faults, 'the book shows no exported record of ' .. OTHER)
	else
		local shown = string.format('%s, level %d: HP %d/%d, AC %d, lore %s', OTHER, 2, member.hitPoints,
			member.maxHitPoints, record.AC.current, record.proficiencies.lore.current)
		local expected = {
			{ 'name', record.name, OTHER },
			{ 'hit points', record.HP.current, member.hitPoints },
			{ 'most hit points', record.HP.max, member.maxHitPoints },
			{ 'level', record.level.current, 2 },
			{ 'wisdom', record.attr.wis.current, 16 },
			{ 'base wisdom', record.attr.wis.base, 16 },
			{ 'portrait', record.portrait, 'TAMSINS' },
			{ 'known spells', #record.priestSpells[1], 6 },
			{ 'menu portrait', priestPortrait, record.portrait },
			{ 'menu line', priestRecordLine, shown },
		}
		for _, e in ipairs(expected) do
			if e[2] ~= e[3] then
				table.insert(faults, string.format('the record\'s %s is %s, not %s', e[1], tostring(e[2]), tostring(e[3])))
			end
		end
		if record.classlevel.first == nil or record.proficiencies.details == '' then
			table.insert(faults, 'the record has no class levels or record text')
		end
		say(string.format('priest record: %s; %d lines of record text', priestRecordLine,
			select(2, record.proficiencies.details:gsub('\n', ''))))
	end
	noteFaults('the priest record', faults)
	click('priestDone')
	waitFor('the priest book to close', offStack('PRIEST'))
	riverbankChecks('the priest record', before)
end

local function cheatConsoleEscape()
	local before = positions()
	Vastrium_PressKeyWithCtrl('space')
	waitFor('the cheat console', onStack('cheatConsole'))
	Vastrium_PressKeyboardButton('escape')
	waitFor('the cheat console to close', offStack('cheatConsole'))
	frames(2)
	if Vastrium_IsMenuOnStack('WORLD_ACTIONBAR') == nil then
		error('the action bar stayed hidden after Escape closed the console', 0)
	end
	say('cheat console closed by Escape')
	screenshot('the world after the console\'s Escape')
	riverbankChecks('the console\'s Escape', before)
end

local function quit()
	if #broken > 0 then
		error(string.format('%d invariants broken, the first after %s', #broken, broken[1]), 0)
	end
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

-- A movie and a dream (a block of their own). The sample's movie, one
-- dark red colour with a caption over all its frames, plays through the
-- projector over the world screen (screenshot) and Escape skips it. The
-- start game file is in chapter 2 with the dream of chapter 1 owed: the
-- first rest shows it on the "CHAPTER" menu (screenshot: the dream's text
-- over the night blue of a dream), and Return closes it.
local MOVIE = 'SAMPMOV'

local function movieAndDream()
	projector:PlayMovie(MOVIE)
	waitFor('the movie', function() return Vastrium_GetPlayingMovie() == MOVIE end)
	say('movie started: ' .. MOVIE)
	screenshot('the movie')
	Vastrium_PressKeyboardButton('escape')
	waitFor('the movie to be skipped', function() return Vastrium_GetPlayingMovie() == nil end)
	frames(10)
	say('movie skipped')
	Vastrium_PressKeyboardButton(REST_KEY)
	waitFor('the dream', onStack('CHAPTER'))
	local text = (text_CHAPTERSCROLL or ''):gsub('\n+', ' / ')
	say(string.format('dream shown: background %d: %s', chapterBackgroundNumber, text))
	screenshot('the dream')
	Vastrium_HoldKeyboardButton('return', true)
	Vastrium_HoldKeyboardButton('return', false)
	waitFor('the dream to close', offStack('CHAPTER'))
	say('dream closed')
	frames(10)
	say('rest requested')
	check('the rest')
end


-- The creatures' bodies (a block of their own). Every frame of the
-- sample's bodies carries a badge naming its file, cycle and frame; the
-- end-to-end test reads the badges on the pictures taken here and checks
-- them against the sequence, facing and equipment each creature's kind
-- shows them for. The shot shows the next frame drawn, and the state is
-- read right after that frame, before the update that follows it.
-- The items a creature's body shows, which dress a paper doll: what it
-- wears as armour and in the off hand, and the weapons in its weapon
-- slots (not what it carries in its pack).
local bodyLine
do
	local WORN = {[1] = true, [9] = true, [35] = true, [36] = true, [37] = true, [38] = true}
	function bodyLine(what, c)
		local wx, wy = Vastrium_WorldToWindow(c.x, c.y)
		local b = c.body
		local worn = {}
		for _, g in ipairs(c.gear or {}) do
			if WORN[g.slot] then
				table.insert(worn, g.name)
			end
		end
		say(string.format('body %s: %s at %d %d, window %d %d: %s id %04x requested %d sequence %d direction %d '
			.. 'cycle %d frame %d cells %s items %s', what, c.name, c.x, c.y, wx or -1, wy or -1,
			c.explored and 'shown' or 'unexplored', b.id, b.requested, b.sequence, b.direction, b.cycle, b.frame,
			table.concat(b.cells, ','), table.concat(worn, ',')))
	end
end

local function bodiesShown(what)
	Vastrium_TakeScreenshot()
	coroutine.yield()
	for _, c in ipairs(state().areaCreatures) do
		bodyLine(what, c)
	end
	say('screenshot requested: bodies ' .. what)
	return state()
end

-- The party stands about the start, the cow grazes north of it, the
-- pilgrim and the villagers stand in their corners. Rowan walks east, a
-- facing the paper doll draws mirrored: two pictures while he walks show
-- his walking cycle a few frames on, and one after he stopped shows him
-- standing, facing the same way. The cow is pictured twice while she
-- grazes.
local function villageBodies()
	bodiesShown('in the village')
	selectByClick(MEMBER, OTHER)
	local x, y = memberPoint()
	Vastrium_ClickWorldAt(x + 80, y)
	waitFor(MEMBER .. ' to walk', function()
		local c = creature(MEMBER)
		return c ~= nil and c.body.sequence == 10 and c.x > x + 16
	end)
	bodiesShown('walking')
	frames(3)
	bodiesShown('walking on')
	followWalk(MEMBER, false)
	bodiesShown('standing')
	waitFor('the cow to graze', function()
		local c = creature('Cow')
		return c ~= nil and c.body.sequence == 6
	end, WALK_FRAMES)
	bodiesShown('grazing')
	frames(2)
	bodiesShown('grazing on')
	-- Rowan takes his mail off into his pack and puts it on again: his
	-- body shows the plain level at once, then the mail's.
	local free, taken = 18, {}
	for _, g in ipairs(creature(MEMBER).gear) do
		taken[g.slot] = true
	end
	while taken[free] do
		free = free + 1
	end
	if free > 33 or Vastrium_SwapItemSlots(0, 1, free) ~= -1 then
		error(MEMBER .. '\'s mail did not come off into his pack', 0)
	end
	bodiesShown('unarmoured')
	if Vastrium_SwapItemSlots(0, free, 1) ~= -1 then
		error(MEMBER .. '\'s mail did not go back on', 0)
	end
	bodiesShown('armoured again')
	check('the bodies in the village')
end

-- The fight keeps its names to itself (the main chunk has room for 200).
local riverbankFight
do
	-- The fight on the riverbank (a block of its own). After the journey the
	-- scenario seeds the engine's one random source, so that the rolls come
	-- in the same order from here on (which frame draws each still follows
	-- the frame times and the path searches' time budget, so an optimised
	-- and a sanitized build fight different courses: the checks hold the
	-- rules, not one course), and plays the fight in six steps:
	-- 1. the party walks west towards the river until a raider comes into
	--    sight and the game pauses on "Enemy sighted"; their scripts cry the
	--    alarm (a line over the raider's head, a call for help the others
	--    hear), the raider attacks, the lookout guards the poacher;
	-- 2. Rowan, selected by a click, is sent at the raider by a click on him
	--    (the attack pointer shows over him) and swings (screenshot);
	-- 3. Bryn shoots at the poacher, who shoots too: an arrow flies in the
	--    area (screenshot), one arrow from the quiver a shot;
	-- 4. the raiders hit back: each hit a member takes is named in the log;
	-- 5. below 70 in 100 of his hit points the raider runs away and, where his
	--    flight ends, gives up; Rowan and Corin turn on the lookout, Bryn and
	--    Dalla on the poacher, who fall: their death variables are set, the
	--    party's experience grows by their worth, their weapons and loot lie
	--    on the ground, and the game's script notes it in a global
	--    (screenshot, the party stepped back from the bodies);
	-- 6. Rowan takes the lookout's loot into his pack, the party rests, the
	--    game is saved and loaded, and everything holds (screenshot).
	-- After every step the whole state is checked (fightFaults): the
	-- riverbank's creatures, each once; every creature's hit points are what
	-- the last heal left less the damage the log named since; the dead lie
	-- with no hit points as GENERAL 3; no member falls; an archer's arrows go
	-- one a shot; the party's experience is what it was plus what the log
	-- says it gained; no creature is its own last attacker nor has one of its
	-- own side; and each to-hit roll in the log follows the rules: a 20 hits,
	-- a 1 misses, and otherwise the total hits exactly when it reaches the
	-- attacker's to-hit base less the target's armour class.
	local FIGHT_SEED = 176
	local FIGHTER, ARCHER = 'Rowan', 'Bryn'
	-- Who turns on the lookout and on the poacher once the raider runs.
	local BLADES, BOWS = {'Rowan', 'Corin'}, {'Bryn', 'Dalla'}
	local WOUNDED, GUARDIAN, SHOOTER = 'Raider', 'Lookout', 'Poacher'
	-- What each raider is worth, as its creature file says.
	local WORTH = {Raider = 120, Poacher = 100, Lookout = 65}
	-- Where the party walks to meet them, and the attack pointer's number.
	local MEET_X, MEET_Y = 440, 488
	local ATTACK_CURSOR = 12
	local FIGHT_FRAMES = 2400
	local ARROWS = 'ARROW01'
	local LOOT = 'WHISTLE1'

	-- The fight as the log tells it.
	local fight = {
		damage = {},      -- damage named by the log, by creature, since its last heal
		swings = {},      -- to-hit lines by attacker: {roll, total, hit}
		hits = {},        -- hits landed, by attacker
		xp = 0,           -- experience the log says the party gained
		lines = {},       -- every line, in order
		faults = {},      -- what broke the rules, as the lines came
		base = {},        -- hit points after the last heal, by creature (the maximum if none)
		arrows = {},      -- arrows at the start, by archer
		startXp = 0,
	}

	local function creatureById(s, id)
		for _, c in ipairs(s.areaCreatures) do
			if c.id == id then
				return c
			end
		end
		return nil
	end

	local function gearCount(c, name)
		local count = 0
		for _, g in ipairs(c and c.gear or {}) do
			if g.name == name then
				count = count + math.max(g.count, 1)
			end
		end
		return count
	end

	local function partyXp(s)
		local total = 0
		for _, c in ipairs(s.areaCreatures) do
			if c.partySlot ~= -1 then
				total = total + c.xp
			end
		end
		return total
	end

	-- One line of the log: a to-hit roll is checked against the rules at once
	-- (with the attacker's and its target's statistics as they stand), a hit
	-- adds to its victim's damage.
	local function readLine(line, s)
		local text = plain(line)
		table.insert(fight.lines, text)
		say('fight log: ' .. text)
		local who, roll, sign, mod, total, result = text:match('^(%S+): Attack roll (%d+) ([%+%-]) (%d+) = (%-?%d+) : (%a+)')
		if who then
			roll, total = tonumber(roll), tonumber(total)
			local hit = result == 'Hit'
			fight.swings[who] = fight.swings[who] or {}
			table.insert(fight.swings[who], {roll = roll, total = total, hit = hit})
			local attacker = byName(s)[who] and byName(s)[who][1]
			local target = attacker and creatureById(s, attacker.target)
			if roll == 20 and not hit or roll == 1 and hit then
				table.insert(fight.faults, text .. ': a 20 hits and a 1 misses')
			elseif attacker and target and roll > 1 and roll < 20 then
				local needed = attacker.thac0 - target.armorClass
				if hit ~= (total >= needed) then
					table.insert(fight.faults, string.format('%s: %s needs %d (to-hit base %d, armour %d)', text,
						target.name, needed, attacker.thac0, target.armorClass))
				end
			end
			return
		end
		local hitter, victim, amount = text:match('^(%S+): hits (%S+) for (%d+)')
		if hitter then
			fight.damage[victim] = (fight.damage[victim] or 0) + tonumber(amount)
			fight.hits[hitter] = (fight.hits[hitter] or 0) + 1
			local mine = fight.swings[hitter]
			if mine == nil then
				table.insert(fight.faults, text .. ': a hit without a to-hit roll')
			end
			return
		end
		local gained = text:match('Experience gained: (%d+)')
		if gained then
			fight.xp = fight.xp + tonumber(gained)
		end
	end

	-- The lines the engine added to the Lua table combatLog since the last
	-- read; the table is emptied, so it never reaches its cap.
	local function readLog()
		local lines = combatLog or {}
		if #lines == 0 then
			return
		end
		combatLog = {}
		local s = state()
		for _, line in ipairs(lines) do
			readLine(line, s)
		end
	end

	-- Frames in place, the log read on each.
	local function fightFrames(n)
		for _ = 1, n do
			coroutine.yield()
			readLog()
		end
	end

	local function fightWait(what, test, limit)
		for _ = 1, limit or FIGHT_FRAMES do
			readLog()
			if test() then
				return
			end
			coroutine.yield()
		end
		error('gave up waiting for ' .. what, 0)
	end

	local function logHas(pattern)
		for _, line in ipairs(fight.lines) do
			if line:find(pattern) then
				return true
			end
		end
		return false
	end

	-- The whole state of the fight, checked.
	local function fightFaults(s)
		local faults = {}
		local function fault(text)
			table.insert(faults, text)
		end
		if s.areaName ~= 'AR0200' then
			fault('the party stands in ' .. tostring(s.areaName))
		end
		local names = byName(s)
		local count = #PARTY + #HOSTILES + #RIVERBANK_CREATURES
		if #s.areaCreatures ~= count then
			fault(string.format('the riverbank holds %d creatures, not %d', #s.areaCreatures, count))
		end
		local ids = {}
		for _, c in ipairs(s.areaCreatures) do
			if ids[c.id] then
				fault(string.format('%s (id %d) stands in the area twice', c.name, c.id))
			end
			ids[c.id] = true
		end
		for slot, name in ipairs(PARTY) do
			local found = names[name]
			if found == nil or #found ~= 1 or s.partySlots[slot] ~= found[1].id then
				fault(string.format('party slot %d does not hold the %s standing in the riverbank', slot - 1, name))
			elseif not found[1].alive then
				fault(name .. ' fell')
			end
		end
		for _, name in ipairs({WOUNDED, GUARDIAN, SHOOTER, RIVERBANK_CREATURES[1]}) do
			local found = names[name]
			if found == nil or #found ~= 1 then
				fault(name .. ' is not in the riverbank once')
			end
		end
		for _, c in ipairs(s.areaCreatures) do
			local base = fight.base[c.name] or c.maxHitPoints
			local expected = base - (fight.damage[c.name] or 0)
			if c.alive and c.hitPoints ~= expected then
				fault(string.format('%s has %d hit points, not %d (%d at the last heal less %d named)', c.name,
					c.hitPoints, expected, base, fight.damage[c.name] or 0))
			elseif not c.alive then
				if c.hitPoints > 0 or expected > 0 then
					fault(string.format('%s lies dead with %d hit points, %d by the log', c.name, c.hitPoints, expected))
				end
				if c.general ~= 3 then
					fault(string.format('%s lies dead but counts as GENERAL %d, not 3', c.name, c.general))
				end
			end
			if c.lastAttacker == c.id then
				fault(c.name .. ' records itself as its last attacker')
			end
			local attacker = c.lastAttacker ~= -1 and creatureById(s, c.lastAttacker) or nil
			if attacker and (attacker.partySlot ~= -1) == (c.partySlot ~= -1) then
				fault(string.format('%s records %s of its own side as its last attacker', c.name, attacker.name))
			end
		end
		-- An archer's arrows go one a shot (a shot after the last is a blow).
		for name, start in pairs(fight.arrows) do
			local c = names[name] and names[name][1]
			local shots = #(fight.swings[name] or {})
			if c and c.alive and start - gearCount(c, ARROWS) ~= math.min(shots, start) then
				fault(string.format('%s has %d of %d arrows after %d shots', name, gearCount(c, ARROWS), start, shots))
			end
		end
		if partyXp(s) ~= fight.startXp + fight.xp then
			fault(string.format('the party has %d experience, not %d plus the %d the log named', partyXp(s),
				fight.startXp, fight.xp))
		end
		if s.searchMarks ~= s.footprintMarks then
			fault(string.format('the search map counts %d creature marks where the creatures put %d', s.searchMarks,
				s.footprintMarks))
		end
		return faults
	end

	-- The feedback lines reach the log a frame or two after what they tell
	-- happened: a fault that goes within a few frames was such a line on its
	-- way, one that stays is broken.
	local function fightCheck(step)
		local faults
		for _ = 1, 6 do
			readLog()
			faults = fightFaults(state())
			if #faults == 0 then
				break
			end
			coroutine.yield()
		end
		for _, text in ipairs(fight.faults) do
			table.insert(faults, text)
		end
		fight.faults = {}
		noteFaults(step, faults)
		if #faults == 0 then
			say('invariants hold after ' .. step)
		end
	end

	local function fightState(what)
		local s = state()
		for _, c in ipairs(s.areaCreatures) do
			local locals = {}
			for key, value in pairs(c.locals) do
				table.insert(locals, key .. '=' .. tostring(value))
			end
			table.sort(locals)
			say(string.format('%s: %s at %d %d, hit points %d of %d, allegiance %d, experience %d, action %d, alive %s, '
				.. 'locals %s', what, c.name, c.x, c.y, c.hitPoints, c.maxHitPoints, c.ea, c.xp, c.action, tostring(c.alive),
				table.concat(locals, ' ')))
		end
	end

	-- The raiders see the party.
	local function enemySighted()
		Vastrium_SeedRandom(FIGHT_SEED)
		combatLog = {}
		fight.startXp = partyXp(state())
		for _, c in ipairs(state().areaCreatures) do
			if gearCount(c, ARROWS) > 0 then
				fight.arrows[c.name] = gearCount(c, ARROWS)
			end
		end
		fightState('before the fight')
		fightCheck('the riverbank before the fight')
		Vastrium_PressKeyboardButton('a')
		waitFor('the whole party selected', function() return #state().selected == #PARTY end)
		-- West in legs of explored ground, the view on the leader, until the
		-- game pauses: the first raider in a member's sight pauses it.
		local sighted = function()
			return not state().clockRunning and (worldMessageBoxText or ''):find('Enemy sighted') ~= nil
		end
		for _ = 1, 8 do
			if sighted() then
				break
			end
			Vastrium_LookAtObjectInWorld(FIGHTER)
			fightFrames(2)
			Vastrium_ClickWorldAt(math.max(MEET_X, creature(FIGHTER).x - 240), MEET_Y)
			for _ = 1, 120 do
				if sighted() then
					break
				end
				fightFrames(1)
			end
		end
		fightWait('the enemy sighted', sighted)
		say('paused: ' .. plain((worldMessageBoxText or ''):match('([^\n]*Enemy sighted[^\n]*)')))
		Vastrium_PressKeyboardButton('space')
		fightWait('the alarm', function()
			local raider, lookout = creature(WOUNDED), creature(GUARDIAN)
			return logHas('^Raider: Intruders') and raider.locals.ALARM == 1 and lookout.locals.ALARM == 1
				and raider.action == 3 and lookout.action == 87
		end)
		say('the raiders cry the alarm: the raider attacks, the lookout guards the poacher')
		fightCheck('the enemy sighted')
	end

	-- The fighter swings at the raider.
	local function fighterSwings()
		-- The fight stands about the raider: the view on him holds it all.
		Vastrium_LookAtObjectInWorld(WOUNDED)
		fightFrames(3)
		Vastrium_ClickObjectInWorld(FIGHTER)
		fightFrames(3)
		if not Vastrium_IsObjectSelected(FIGHTER) or #state().selected ~= 1 then
			error('a click on ' .. FIGHTER .. ' did not select him alone', 0)
		end
		local raider = creature(WOUNDED)
		Vastrium_HoverMouseOverObject(WOUNDED)
		fightWait('the attack pointer over the raider', function() return state().cursor == ATTACK_CURSOR end, 30)
		say('the attack pointer shows over the raider')
		Vastrium_ClickWorldAt(raider.x, raider.y)
		fightWait('the fighter\'s hits', function()
			local mine = fight.swings[FIGHTER] or {}
			return #mine >= 2 and (fight.hits[FIGHTER] or 0) >= 1
		end)
		-- His next blow lands on the swing's hit frame, the blade fully
		-- out: the picture on the frame of its to-hit roll.
		local rolls, before = #fight.swings[FIGHTER], creature(FIGHTER).body
		fightWait('the fighter\'s next blow', function()
			if #(fight.swings[FIGHTER] or {}) > rolls then
				return true
			end
			before = creature(FIGHTER).body
			return false
		end, 240)
		local blow = byName(bodiesShown('the blow'))[FIGHTER][1].body
		say(string.format('the blow lands: %s drawn in sequence %d frame %d, the frame before sequence %d frame %d',
			FIGHTER, blow.sequence, blow.frame, before.sequence, before.frame))
		-- The picture catches him in a swing of his sword.
		fightWait('the fighter\'s next swing', function() return creature(FIGHTER).body.sequence == 0 end, 240)
		local me = creature(FIGHTER)
		say(string.format('%s swung %d times, hit %d times; the raider has %d hit points', FIGHTER,
			#fight.swings[FIGHTER], fight.hits[FIGHTER], creature(WOUNDED).hitPoints))
		bodiesShown('the swing')
		fightCheck('the fighter\'s swing')
		return me
	end

	-- The archers shoot.
	local function archersShoot()
		local bryn, poacher = creature(ARCHER), creature(SHOOTER)
		local startArrows = {[ARCHER] = gearCount(bryn, ARROWS), [SHOOTER] = gearCount(poacher, ARROWS)}
		local startShots = {[ARCHER] = #(fight.swings[ARCHER] or {}), [SHOOTER] = #(fight.swings[SHOOTER] or {})}
		Vastrium_ClickObjectInWorld(ARCHER)
		fightFrames(3)
		Vastrium_ClickWorldAt(poacher.x, poacher.y)
		fightWait('an arrow in flight', function() return state().projectiles >= 1 end)
		-- The picture shows the frame drawn next; the arrow's point is read
		-- right after it, as the bodies' are.
		local s = bodiesShown('the arrow in flight')
		for _, at in ipairs(s.projectilePoints) do
			local wx, wy = Vastrium_WorldToWindow(at.x, at.y)
			say(string.format('an arrow flies at %d %d, window %d %d', at.x, at.y, wx or -1, wy or -1))
		end
		if #s.projectilePoints == 0 then
			error('the arrow landed before its picture', 0)
		end
		fightWait('a shot from each archer', function()
			return #(fight.swings[ARCHER] or {}) > startShots[ARCHER] and #(fight.swings[SHOOTER] or {}) > startShots[SHOOTER]
		end)
		for _, name in ipairs({ARCHER, SHOOTER}) do
			local shots = #(fight.swings[name] or {}) - startShots[name]
			say(string.format('%s shot %d arrows: %d of %d left', name, shots, gearCount(creature(name), ARROWS),
				startArrows[name]))
		end
		fightCheck('the archers\' shots')
	end

	-- The raiders hit back.
	local function raidersHitBack()
		fightWait('a member hit', function()
			for _, name in ipairs(PARTY) do
				if (fight.damage[name] or 0) > 0 then
					return true
				end
			end
			return false
		end)
		for _, name in ipairs(PARTY) do
			if (fight.damage[name] or 0) > 0 then
				local c = creature(name)
				local by = creatureById(state(), c.lastAttacker)
				say(string.format('%s took %d damage, %d of %d hit points left; last attacked by %s', name,
					fight.damage[name], c.hitPoints, c.maxHitPoints, by and by.name or 'nobody'))
			end
		end
		fightCheck('the raiders\' blows')
	end

	-- A point of the ground near (x, y) at least 48 pixels from every
	-- creature, so that a click there is a walk and no selection.
	local function clearGround(x, y)
		local s = state()
		for ring = 0, 6 do
			for _, d in ipairs({{0, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) do
				local px, py = x + d[1] * 48 * ring, y + d[2] * 36 * ring
				local clear = px > 16 and py > 12 and px < s.areaWidth - 16 and py < s.areaHeight - 12
				for _, c in ipairs(s.areaCreatures) do
					clear = clear and (math.abs(c.x - px) >= 48 or math.abs(c.y - py) >= 48)
				end
				if clear then
					return px, py
				end
			end
		end
		return x, y
	end

	-- The raider flees and yields; the lookout and the poacher fall.
	local function raidersFall()
		fightWait('the raider\'s flight', function()
			local raider = creature(WOUNDED)
			if not raider.alive then
				error('the raider fell before he fled', 0)
			end
			return raider.locals.FLED == 1
		end)
		local fled = creature(WOUNDED)
		say(string.format('the raider runs at %d of %d hit points', fled.hitPoints, fled.maxHitPoints))
		-- The others fight on: Rowan and Corin turn on the lookout, Bryn and
		-- Dalla on the poacher; whoever's foe falls first turns on the other.
		local function sendAt(members, foe)
			local target = creature(foe)
			for _, name in ipairs(members) do
				if target.alive then
					Vastrium_ClickObjectInWorld(name)
					fightFrames(3)
					if not Vastrium_IsObjectSelected(name) or #state().selected ~= 1 then
						-- Another body stands over his: the whole party goes.
						say('a click on ' .. name .. ' found another body: the whole party turns on the ' .. foe:lower())
						Vastrium_PressKeyboardButton('a')
						fightWait('the whole party selected', function() return #state().selected == #PARTY end)
					end
					Vastrium_ClickWorldAt(target.x, target.y)
					fightFrames(1)
				end
			end
			say(table.concat(members, ' and ') .. ' turn on the ' .. foe:lower())
		end
		sendAt(BLADES, GUARDIAN)
		sendAt(BOWS, SHOOTER)
		fightWait('the raider to yield', function()
			local raider = creature(WOUNDED)
			return raider.locals.YIELDED == 1 and raider.ea == 128
		end)
		say('the raider yields: ' .. tostring(logHas('^Raider: I yield')))
		local turned = false
		fightWait('the lookout and the poacher to fall', function()
			local lookout, poacher = creature(GUARDIAN), creature(SHOOTER)
			if not turned and (lookout.alive ~= poacher.alive) then
				turned = true
				if lookout.alive then
					sendAt(BOWS, GUARDIAN)
				else
					sendAt(BLADES, SHOOTER)
				end
			end
			return not lookout.alive and not poacher.alive
		end, 3 * FIGHT_FRAMES)
		fightWait('the game script to note the fall', function()
			local s = state()
			return s.globals.BANDITFELL == 1 and s.areaVariables.QUIET == 1
		end)
		fightFrames(60)
		-- The living step back together, in formation, north-east of the
		-- fallen, so that the picture shows every body clear of the others.
		Vastrium_LookAtObjectInWorld(GUARDIAN)
		fightFrames(3)
		local east = math.max(creature(GUARDIAN).x, creature(SHOOTER).x) + 200
		Vastrium_PressKeyboardButton('a')
		fightWait('the whole party selected', function() return #state().selected == #PARTY end)
		Vastrium_ClickWorldAt(clearGround(east, math.min(creature(GUARDIAN).y, creature(SHOOTER).y) - 200))
		-- Standing: no member has an order, and none has moved for 30 frames
		-- (a formation's last members still step aside once it stops).
		local last, steady = nil, 0
		fightWait('the party to stand', function()
			local s = state()
			local now = {}
			for _, c in ipairs(s.areaCreatures) do
				if c.partySlot ~= -1 then
					if c.action ~= 0 then
						steady = 0
						return false
					end
					table.insert(now, c.x .. ',' .. c.y)
				end
			end
			local key = table.concat(now, ' ')
			steady = key == last and steady + 1 or 0
			last = key
			return steady >= 30
		end)
		local s = state()
		for _, name in ipairs({GUARDIAN, SHOOTER}) do
			local c = creature(name)
			say(string.format('%s fell at %d %d: death variable %s, GENERAL %d, sequence %d', name, c.x, c.y,
				tostring(s.globals['SPRITE_IS_DEAD' .. name:upper()]), c.general, c.body.sequence))
			if s.globals['SPRITE_IS_DEAD' .. name:upper()] ~= 1 then
				error(name .. '\'s death variable is not set', 0)
			end
		end
		local raider = creature(WOUNDED)
		if not raider.alive then
			error('the raider who yielded fell', 0)
		end
		local loot = {}
		for _, pile in ipairs(s.piles) do
			for _, item in ipairs(pile.items) do
				table.insert(loot, string.format('%s at %d %d', item.name, pile.x, pile.y))
			end
		end
		say('on the ground: ' .. table.concat(loot, ', '))
		say(string.format('the party gained %d experience', fight.xp))
		if fight.xp ~= WORTH[GUARDIAN] + WORTH[SHOOTER] then
			error(string.format('the party gained %d experience, not the fallen\'s %d', fight.xp,
				WORTH[GUARDIAN] + WORTH[SHOOTER]), 0)
		end
		-- The picture shows the fallen lying: each past its fall, in its
		-- lying or dead sequence (a body still falling is in neither).
		fightWait('the fallen to lie', function()
			for _, name in ipairs({GUARDIAN, SHOOTER}) do
				local sequence = creature(name).body.sequence
				if sequence ~= 5 and sequence ~= 9 then
					return false
				end
			end
			return true
		end)
		bodiesShown('the fallen')
		fightCheck('the fall')
	end

	-- The pile that holds the item, if any.
	local function pileWith(s, name)
		for _, pile in ipairs(s.piles) do
			for _, item in ipairs(pile.items) do
				if item.name == name then
					return pile
				end
			end
		end
		return nil
	end

	-- The loot, the rest, the save and the load.
	local function afterTheFight()
		local s = state()
		local pile = pileWith(s, LOOT)
		if pile == nil then
			error('the lookout\'s ' .. LOOT .. ' lies on no pile', 0)
		end
		selectByClick(FIGHTER, ARCHER)
		Vastrium_ClickWorldAt(pile.x, pile.y)
		waitFor('the pile to open', onStack('WORLD_CONTAINER'), WALK_FRAMES)
		click('takeAll')
		waitFor('the loot in the pack', function() return hasValue(memberItems(FIGHTER), LOOT) end)
		say(string.format('%s took the loot: he carries %s', FIGHTER, table.concat(memberItems(FIGHTER), ' ')))
		if pileWith(state(), LOOT) ~= nil then
			error('the loot lies on the ground and in the pack', 0)
		end
		selectByClick(ARCHER, FIGHTER)
		waitFor('the pile to close', offStack('WORLD_CONTAINER'))
		fightCheck('the loot')

		-- The rest heals by the rest rules: one hit point a member a night, or
		-- fully when the party heals on rest.
		local before = {}
		for _, name in ipairs(PARTY) do
			before[name] = creature(name).hitPoints
		end
		local clock = timer:GetCurrentTime()
		Vastrium_PressKeyboardButton(REST_KEY)
		-- The rest is over once the clock has jumped by its hours (an hour is
		-- an eighth of the road's time) and the dream has been shown.
		fightWait('the rest', function()
			return timer:GetCurrentTime() - clock >= ROAD_TICKS / 8 and Vastrium_GetPlayingMovie() == nil
		end)
		fightFrames(30)
		local heals = gameOptions.m_bRestHealParty ~= 0
		local hurt = 0
		for _, name in ipairs(PARTY) do
			local c = creature(name)
			local expected = heals and c.maxHitPoints or math.min(c.maxHitPoints, before[name] + 1)
			if c.hitPoints ~= expected then
				error(string.format('%s has %d hit points after the rest, not %d (%d before)', name, c.hitPoints,
					expected, before[name]), 0)
			end
			if before[name] < c.maxHitPoints then
				hurt = hurt + 1
			end
			fight.base[name] = c.hitPoints
			fight.damage[name] = 0
		end
		if hurt == 0 then
			error('the fight hurt nobody of the party, so the rest heals nobody', 0)
		end
		say(string.format('the rest healed the %d hurt members %s', hurt, heals and 'fully' or 'by 1'))
		fightCheck('the rest after the fight')

		-- A quick save and a quick load: everything holds.
		local saved = state()
		Vastrium_PressKeyboardButton(SAVE_KEY)
		fightFrames(10)
		Vastrium_PressKeyboardButton(LOAD_KEY)
		fightFrames(5)
		waitFor('the saved game back', function()
			local s = state()
			return s.hasArea and s.areaName == 'AR0200' and #s.areaCreatures == #PARTY + #HOSTILES + #RIVERBANK_CREATURES
		end)
		fightFrames(20)
		local faults = sameState(saved, state())
		noteFaults('the load after the fight', faults)
		fightState('after the fight')
		bodiesShown('after the fight')
		fightCheck('the load after the fight')
	end

	function riverbankFight()
		enemySighted()
		fighterSwings()
		archersShoot()
		raidersHitBack()
		raidersFall()
		afterTheFight()
	end
end

-- The session (a block of its own). The escape menu's "Save and quit"
-- opens the save list, where a click on "Sample" chooses that saved game
-- and its name, and "Save" writes the riverbank over it and ends the game
-- for the start menu. The lobby lists the session saves only: "Sample" is
-- hosted as a player hosts a game saved alone, its folder copied into
-- them (Vastrium_CopySaveForSessions). The start menu's multiplayer button
-- opens the connection screen over the waiting menu; its TCP/IP button
-- picks the direct provider, which the screen takes after some frames
-- (screenshot: the waiting menu). Named, and with a session name, "Host a
-- saved game" opens the session saves' load list, where "Sample" is
-- picked: the lobby lists the host and the six members in their slots
-- (screenshot). Each slot is marked ready and "Start" runs the session's
-- start (saved as "default", reloaded); the world comes back with the
-- party where the save found it (screenshot) and the host's welcome line.
local HOST_NAME, SESSION_NAME = 'Wren', 'Evening by the river'
local SAVED = 'Sample'

local function saveAndQuit()
	local saved = positions()
	for _, name in ipairs(PARTY) do
		say(string.format('saved member %s at %d %d,', name, saved[name][1], saved[name][2]))
	end
	Vastrium_PressKeyboardButton('escape')
	waitFor('the escape menu', onStack('ESC_MENU'))
	click('escSaveQuit')
	waitFor('the save list', onStack('SAVE'))
	local folder
	for _, entry in ipairs(gameSaves.files) do
		if entry.slotName == SAVED then
			folder = entry.fileName
		end
	end
	if folder == nil then
		error('no saved game ' .. SAVED .. ' in the save list', 0)
	end
	Vastrium_SelectListItem(SAVED)
	waitFor('the saved game chosen', function() return saveSlot ~= nil and saveNameText == SAVED end)
	click('saveDone')
	waitFor('the start menu after the save', onStack('START'), WALK_FRAMES)
	say(string.format('saved over %s and quit to the start menu', folder))
	return folder, saved
end

local function lobbyList(field)
	local names = {}
	local rows = field == 'player' and multiplayer.player or multiplayer.character
	for i = 1, 6 do
		local row = rows[i]
		table.insert(names, row and row.name ~= '' and row.name or '-')
	end
	return table.concat(names, ' ')
end

local function hostSavedGame(folder)
	if not Vastrium_CopySaveForSessions(folder) then
		error('the saved game ' .. folder .. ' was not copied into the session saves', 0)
	end
	click('multiplayerButton')
	waitFor('the connection menu', onStack('CONNECTION'))
	waitFor('the waiting menu', onStack('CONNECTION_WAITING_FOR_PROVIDER'))
	-- The screen lists its providers over its first frames.
	frames(5)
	say('connection screen waits for a provider')
	click('waitingTcpIp')
	waitFor('the TCP/IP provider chosen', function() return mp_backend_type == 1 end)
	if connectionScreen:HasServiceProvider() and Vastrium_IsMenuOnStack('CONNECTION_WAITING_FOR_PROVIDER') == nil then
		error('the provider was taken without a wait', 0)
	end
	screenshot('the waiting menu')
	waitFor('the provider to be taken', offStack('CONNECTION_WAITING_FOR_PROVIDER'))
	say('TCP/IP provider ready')
	connectionPlayerNameEdit = HOST_NAME
	connectionSessionNameEdit = SESSION_NAME
	click('connectionLoadGame')
	waitFor('the session saves', onStack('LOAD'))
	local names = {}
	for _, entry in ipairs(gameSaves.files) do
		table.insert(names, entry.fileName)
	end
	say('session load list: ' .. table.concat(names, ', '))
	Vastrium_SelectListItem(SAVED)
	waitFor('the lobby', onStack('MULTIPLAYER'), WALK_FRAMES)
	waitFor('the lobby\'s slots', function()
		return multiplayer and multiplayer.character and multiplayer.character[2]
			and multiplayer.character[2].name ~= ''
	end)
	frames(5)
	say(string.format('lobby %s: players %s; characters %s', mpSession.name, lobbyList('player'),
		lobbyList('character')))
	screenshot('the lobby')
end

local function startSession(saved)
	for slot = 1, 6 do
		if multiplayer.character[slot].readyclickable then
			click('lobbyReady' .. slot)
		end
	end
	waitFor('every slot ready', function()
		for slot = 1, 6 do
			if multiplayer.character[slot].name ~= '' and multiplayer.character[slot].ready ~= 1 then
				return false
			end
		end
		return true
	end)
	waitFor('the start button', function() return multiplayer.donebuttonclickable == true end)
	say('lobby slots ready')
	click('lobbyStart')
	waitFor('the session\'s world', function()
		local s = Vastrium_GetGameState()
		return s ~= nil and s.hasArea and Vastrium_IsMenuOnStack('WORLD_ACTIONBAR') ~= nil
	end, WALK_FRAMES)
	frames(30)
	local s = state()
	say(string.format('session game in %s', s.areaName))
	local welcome = (worldMessageBoxText or ''):match('([^\n]*)$')
	say('session welcome: ' .. plain(welcome or ''))
	local faults = movedFaults(arrivalFaults(s, true), PARTY, saved, positions())
	for _, name in ipairs(PARTY) do
		local fault = clickSelects(name)
		if fault then
			table.insert(faults, fault)
		end
	end
	noteFaults('the session start', faults)
	if #faults == 0 then
		say('the party holds together after the session start')
	end
	for _, c in ipairs(state().areaCreatures) do
		if c.partySlot ~= -1 then
			local wx, wy = Vastrium_WorldToWindow(c.x, c.y)
			say(string.format('session member %s at %d %d, window %d %d', c.name, c.x, c.y, wx or -1, wy or -1))
		end
	end
	screenshot('the session game')
end

-- The screens' blocks keep their functions in one table: the scenario's
-- chunk may hold only so many locals.
local screens = {}
do
-- The lobby's options and permissions (a block of their own), in the
-- hosted lobby before its start. Each option toggled there shows its new
-- state and is toggled back; the import choices come back as 1, 2 and 0.
-- The host keeps its own permission when it toggles it; "Done" keeps the
-- permissions as the defaults of new sessions and "Cancel" puts them back.
local function lobbyMenus()
	click('lobbyOptions')
	waitFor('the lobby options', onStack('MP_OPTIONS'))
	screenshot('the lobby options')
	for _, toggle in ipairs({{'mpListen', 'listentojoin'}, {'mpReform', 'allowreformparty'}}) do
		local item, field = toggle[1], toggle[2]
		local was = multiplayer[field]
		click(item)
		waitFor(field .. ' to change', function() return multiplayer[field] ~= was end)
		click(item)
		waitFor(field .. ' to come back', function() return multiplayer[field] == was end)
		say(string.format('lobby option %s %s, toggled and back', field, tostring(was)))
	end
	local choices = {}
	for _, choice in ipairs({{'mpImport2', 1}, {'mpImport3', 2}, {'mpImport1', 0}}) do
		click(choice[1])
		waitFor('the import choice ' .. choice[2], function() return multiplayer.importsetting == choice[2] end)
		table.insert(choices, tostring(multiplayer.importsetting))
	end
	say('lobby import choices: ' .. table.concat(choices, ' '))
	click('mpOptionsDone')
	waitFor('the lobby options to close', offStack('MP_OPTIONS'))
	click('lobbyPermissions')
	waitFor('the lobby permissions', onStack('MP_PERMISSIONS'))
	screenshot('the lobby permissions')
	local held = {}
	for permission = 0, 7 do
		table.insert(held, mpPermission(1, permission) and '1' or '0')
	end
	click('mpPermission1_4')
	frames(3)
	if mpPermission(1, 4) ~= (held[5] == '1') then
		error('the host\'s own pause permission changed', 0)
	end
	click('mpPermissionsDone')
	waitFor('the lobby permissions to close', offStack('MP_PERMISSIONS'))
	say('lobby permissions of the host: ' .. table.concat(held) .. '; kept as the defaults: '
		.. Vastrium_GetINIString('Multiplayer', 'Default Permissions', ''))
	click('lobbyPermissions')
	waitFor('the lobby permissions again', onStack('MP_PERMISSIONS'))
	click('mpPermissionsCancel')
	waitFor('the cancelled permissions to close', offStack('MP_PERMISSIONS'))
	say('lobby permissions cancelled: import choice ' .. tostring(multiplayer.importsetting))
end

-- A rest in the session (a block of its own): the host rests the party for
-- everybody from the escape menu (asking first while "Confirm everything"
-- is set). The game holds with the resting line while the rest runs and
-- goes on once every player (the host alone here) has answered.
local function sessionRest()
	local hour = timer:GetCurrentTime()
	Vastrium_PressKeyboardButton('escape')
	waitFor('the escape menu', onStack('ESC_MENU'))
	click('escRest')
	frames(3)
	if Vastrium_IsMenuOnStack('POPUP_TWOBUTTON') ~= nil then
		click('popupTwoButtonConfirm')
		waitFor('the rest question to close', offStack('POPUP_TWOBUTTON'))
	end
	waitFor('the session rest', function() return timer:GetCurrentTime() >= hour + 8 * 4500 end)
	if Vastrium_IsMenuOnStack('ESC_MENU') ~= nil then
		Vastrium_PressKeyboardButton('escape')
		waitFor('the escape menu to close', offStack('ESC_MENU'))
	end
	local rested = timer:GetCurrentTime()
	waitFor('the session to go on after the rest', function() return timer:GetCurrentTime() > rested end)
	local lines = {}
	for line in (worldMessageBoxText or ''):gmatch('[^\n]+') do
		if line:find('waits for every player') then
			table.insert(lines, plain(line))
		end
	end
	say(string.format('session rest: %d hours passed; %s', math.floor((rested - hour) / 4500),
		lines[1] or 'no resting line'))
	local faults = arrivalFaults(state(), true)
	noteFaults('the session rest', faults)
	if #faults == 0 then
		say('the party holds together after the session rest')
	end
end

screens.lobbyMenus, screens.sessionRest = lobbyMenus, sessionRest
end

local function session()
	local folder, saved = saveAndQuit()
	hostSavedGame(folder)
	screens.lobbyMenus()
	startSession(saved)
	screens.sessionRest()
end

do
-- The screens' menus (a block of their own), on the riverbank before the
-- session and on the start menu after it. The escape menu's options open
-- each of the five option menus (a screenshot each), where one option is
-- set; the settings hold each only once the options screen has closed.
-- With "Confirm everything" set, the escape menu's rest asks first (a
-- screenshot: the question) and its answer rests the party. The side
-- bar's save opens the save list for the game itself: a name with a slash
-- is refused by a popup (a screenshot: its text) and mended by its keys,
-- "Spare" is saved, and
-- the escape menu's "Save, load" saves "Spare2" and lists the saves in
-- place of the game, where "Spare" is deleted and "Spare2" loaded (everyone
-- where the save found them); the save list then deletes "Spare2". A
-- pile the fight left gives a thing by its slot and takes it back from
-- the pack's; the quick-loot key opens the ground items' bar (a
-- screenshot), whose first slot takes a thing from the ground, and closes
-- it, and the side bar's selection button turns the drag selection on
-- and off.
local OPTION_CHOICES = {
	-- menu, its button on the options menu, the item set, the option it
	-- sets (number, group), the setting the options screen writes, the
	-- option's value (as the menu shows it) and setting before the click:
	-- a home kept from an earlier run starts the same way.
	{'OPTIONS_GRAPHICS', 'optionsGraphics', 'graphicsDither', 52, 6, 'Game Options', 'Always Dither', 1, '1'},
	{'OPTIONS_SOUND', 'optionsSound', 'soundFootsteps', 7, 7, 'Game Options', 'Footsteps', 1, '1'},
	{'OPTIONS_GAMEPLAY', 'optionsGameplay', 'gameplayTooltips', 1, 8, 'Program Options', 'Tooltips', 0, '0'},
	{'OPTIONS_FEEDBACK', 'optionsFeedback', 'feedbackConfirm', 41, 9, 'Game Options', 'Over Confirm Everything', 0, '0'},
	{'OPTIONS_AUTOPAUSE', 'optionsAutopause', 'autopauseCentre', 37, 10, 'Game Options', 'Auto Pause Center', 1, '1'},
}

local function escapeMenu()
	Vastrium_PressKeyboardButton('escape')
	waitFor('the escape menu', onStack('ESC_MENU'))
end

local function backToTheWorld()
	Vastrium_PressKeyboardButton('escape')
	waitFor('the escape menu to close', offStack('ESC_MENU'))
	frames(5)
end

local function optionMenus()
	for _, c in ipairs(OPTION_CHOICES) do
		Vastrium_ChangeOption(c[4], c[8], c[5])
		Vastrium_SetINIValue(c[6], c[7], c[9])
	end
	escapeMenu()
	click('escOptions')
	waitFor('the options menu', onStack('OPTIONS'))
	local before = {}
	for _, c in ipairs(OPTION_CHOICES) do
		local menu, button, item, number, group, section, key = table.unpack(c)
		before[key] = Vastrium_GetINIValue(section, key, -999)
		click(button)
		waitFor('the menu ' .. menu, onStack(menu))
		screenshot('the menu ' .. menu)
		local was = Vastrium_GetOption(number, group)
		click(item)
		frames(2)
		say(string.format('option %d of group %d set from %d to %d', number, group, was, Vastrium_GetOption(number, group)))
		if Vastrium_GetINIValue(section, key, -999) ~= before[key] then
			error('the setting ' .. key .. ' was written before the options closed', 0)
		end
		click(menu:lower():gsub('options_', '') .. 'Back')
		waitFor('the menu ' .. menu .. ' to close', offStack(menu))
	end
	click('optionsDone')
	waitFor('the options menu to close', offStack('OPTIONS'))
	backToTheWorld()
	for _, c in ipairs(OPTION_CHOICES) do
		local section, key = c[6], c[7]
		local now = Vastrium_GetINIValue(section, key, -999)
		if now == before[key] then
			error('the setting ' .. key .. ' was not written when the options closed', 0)
		end
		say(string.format('setting %s / %s written: %d (was %d)', section, key, now, before[key]))
	end
end

local function restConfirmed()
	local hour = timer:GetCurrentTime()
	escapeMenu()
	click('escRest')
	waitFor('the rest question', onStack('POPUP_TWOBUTTON'))
	say('rest question: ' .. Vastrium_FetchString(popupTwoButtonText) .. ' / ' .. t(popupTwoButtonLabel))
	screenshot('the rest question')
	click('popupTwoButtonConfirm')
	waitFor('the rest question to close', offStack('POPUP_TWOBUTTON'))
	waitFor('the rest', function() return timer:GetCurrentTime() >= hour + 8 * 4500 end)
	say(string.format('rest confirmed: %d hours passed', math.floor((timer:GetCurrentTime() - hour) / 4500)))
	if Vastrium_IsMenuOnStack('ESC_MENU') ~= nil then
		backToTheWorld()
	end
	frames(10)
end

local function saveRows()
	local names = {}
	for _, entry in ipairs(gameSaves.files) do
		table.insert(names, entry.slotName)
	end
	return table.concat(names, ', ')
end

local function listed(name)
	for _, entry in ipairs(gameSaves.files) do
		if entry.slotName == name then
			return true
		end
	end
	return false
end

local function saveModesAndRefusal()
	local saved = positions()
	click('saveButton')
	waitFor('the save list', onStack('SAVE'))
	saveNameText = 'Sp/are/'
	click('saveDone')
	waitFor('the refusal', onStack('POPUP_INFO'))
	say('save name turned down: ' .. Vastrium_FetchString(TEXT_popup_info))
	screenshot('the save name turned down')
	click('popupInfoDone')
	waitFor('the refusal to close', offStack('POPUP_INFO'))
	-- The name mended by its keys: Home, Right twice and Delete take the
	-- first slash, End and Backspace the last; Return ends the typing.
	Vastrium_FocusTextEdit('saveName')
	if Vastrium_TextEditHasFocus() ~= 1 then
		error('the save name took no typing', 0)
	end
	local typed = {}
	for _, key in ipairs({'home', 'right', 'right', 'delete', 'end', 'backspace', 'return'}) do
		Vastrium_PressKeyboardButton(key)
		frames(1)
		table.insert(typed, saveNameText)
	end
	say(string.format('save name mended by the keys: %s; typing %s', table.concat(typed, ' '),
		Vastrium_TextEditHasFocus() == 1 and 'goes on' or 'ended'))
	if saveNameText ~= 'Spare' or Vastrium_TextEditHasFocus() == 1 then
		error('the keys did not mend the save name to Spare and end the typing', 0)
	end
	click('saveDone')
	waitFor('the save list to close after Spare', offStack('SAVE'))
	say('saved Spare from the side bar')
	escapeMenu()
	local before = state()
	click('escSaveLoad')
	waitFor('the save list', onStack('SAVE'))
	saveNameText = 'Spare2'
	click('saveDone')
	waitFor('the load list in place of the game', onStack('LOAD'), WALK_FRAMES)
	say('load list after the save: ' .. saveRows())
	click('loadDelete')
	Vastrium_SelectListItem('Spare')
	waitFor('Spare deleted', function() return not listed('Spare') and listed('Spare2') end)
	say('load list after the delete: ' .. saveRows())
	Vastrium_SelectListItem('Spare2')
	waitFor('the game of Spare2', function()
		local s = Vastrium_GetGameState()
		return s ~= nil and s.hasArea
	end, WALK_FRAMES)
	waitForLoad(saved[MEMBER][1], saved[MEMBER][2])
	say('loaded Spare2')
	local after = state()
	local faults = movedFaults(arrivalFaults(after, true), PARTY, saved, positions())
	for _, text in ipairs(sameState(before, after)) do
		table.insert(faults, text)
	end
	noteFaults('the load of Spare2', faults)
	escapeMenu()
	click('escSave')
	waitFor('the save list', onStack('SAVE'))
	Vastrium_SelectListItem('Spare2')
	waitFor('Spare2 chosen', function() return saveSlot ~= nil and saveNameText == 'Spare2' end)
	click('saveDelete')
	waitFor('Spare2 deleted', function() return not listed('Spare2') end)
	say('save list after the delete: ' .. saveRows())
	click('saveCancel')
	waitFor('the save list to close', offStack('SAVE'))
	backToTheWorld()
end

-- How many of the item a list of names (a pack) or of pile entries holds.
local function countOf(list, name)
	local n = 0
	for _, entry in ipairs(list) do
		if entry == name or (type(entry) == 'table' and entry.name == name) then
			n = n + 1
		end
	end
	return n
end

-- The entries of a table keyed 0, 1, 2 ... (the menus' loot lists).
local function entries(t)
	local n = 0
	while t ~= nil and t[n] ~= nil do
		n = n + 1
	end
	return n
end

-- Corin walks to a pile the fight left (a click on it opens its panel),
-- takes its first thing by a click on its slot into his pack, moves the
-- pack's rows on and back with its arrows and puts the thing back by a
-- click on the pack slot that shows it: the pile and the pack end as they
-- were.
local function pileTakeAndPutBack()
	local pile
	for _, p in ipairs(state().piles) do
		if #p.items > 0 and pile == nil then
			pile = p
		end
	end
	if pile == nil then
		error('the fight left no pile with things in it', 0)
	end
	selectByClick('Corin', 'Rowan')
	Vastrium_ClickWorldAt(pile.x, pile.y)
	waitFor('the pile to open', onStack('WORLD_CONTAINER'), WALK_FRAMES)
	local first = loot.containerItems[0] and loot.containerItems[0].item
	if first == nil then
		error('the opened pile shows nothing in its first slot', 0)
	end
	local packed, count = countOf(memberItems('Corin'), first.res), entries(loot.containerItems)
	click('containerSlot0')
	waitFor('the thing in the pack', function() return countOf(memberItems('Corin'), first.res) == packed + 1 end)
	frames(2)
	local shown
	for n = 0, 3 do
		local entry = loot.groupItems[worldScreen:GetTopGroupItem() + n]
		if entry and entry.item and entry.item.res == first.res then
			shown = n
		end
	end
	say(string.format('Corin took %s from the pile: the pile shows %d things, the pack row %d shows it in slot %s',
		first.res, entries(loot.containerItems), worldScreen:GetTopGroupItem() / 2,
		tostring(shown)))
	if shown == nil then
		error('the pack does not show the thing taken', 0)
	end
	local top = worldScreen:GetTopGroupItem()
	click('packRowOn')
	frames(2)
	local on = worldScreen:GetTopGroupItem()
	click('packRowBack')
	frames(2)
	say(string.format('pack rows moved from %d to %d and back to %d', top / 2, on / 2, worldScreen:GetTopGroupItem() / 2))
	click('packSlot' .. shown)
	waitFor('the thing back in the pile', function()
		return countOf(memberItems('Corin'), first.res) == packed and entries(loot.containerItems) == count
	end)
	say(string.format('Corin put %s back: the pile shows %d things again', first.res, count))
	click('worldButton')
	waitFor('the pile to close', offStack('WORLD_CONTAINER'))
end

-- The quick-loot bar lists what lies on the ground near the leader (Corin,
-- by the pile): a click on its first slot takes that thing into his pack
-- and the ground holds one fewer (a screenshot of the bar before).
local function quickLootTake()
	Vastrium_PressKeyboardButton('g')
	waitFor('the quick-loot bar', onStack('WORLD_QUICKLOOT'))
	waitFor('the ground items near Corin', function() return loot.groundItems ~= nil and loot.groundItems[0] ~= nil end)
	screenshot('the quick-loot bar')
	local res = loot.groundItems[0].item.res
	local onGround, packed = 0, countOf(memberItems('Corin'), res)
	for _, p in ipairs(state().piles) do
		onGround = onGround + countOf(p.items, res)
	end
	click('groundSlot0')
	waitFor('the ground thing in the pack', function() return countOf(memberItems('Corin'), res) == packed + 1 end)
	local left = 0
	for _, p in ipairs(state().piles) do
		left = left + countOf(p.items, res)
	end
	say(string.format('quick loot: Corin took %s from the ground, %d there before and %d now', res, onGround, left))
	if left ~= onGround - 1 then
		error('the ground still holds what the quick loot took', 0)
	end
	Vastrium_PressKeyboardButton('g')
	waitFor('the quick-loot bar to close', offStack('WORLD_QUICKLOOT'))
	say('quick-loot bar opened and closed')
end

-- The digit keys pick the members by their portraits' order: "2" selects
-- Tamsin alone and "4" Corin alone; "4" again, with Corin alone selected,
-- centres the view on him and keeps the selection.
local function memberKeys()
	local picks = {}
	for _, press in ipairs({{'2', 2}, {'4', 4}, {'4', 4}}) do
		Vastrium_PressKeyboardButton(press[1])
		waitFor('member ' .. press[2] .. ' alone selected by its key', function()
			local s = state()
			return #s.selected == 1 and s.selected[1] == s.partySlots[press[2]]
		end)
		table.insert(picks, PARTY[press[2]])
	end
	say('member keys selected ' .. table.concat(picks, ', '))
end

local function worldPanels()
	pileTakeAndPutBack()
	quickLootTake()
	memberKeys()
	click('selectionButton')
	frames(2)
	local on = selectionButtonToggle
	click('selectionButton')
	frames(2)
	say(string.format('drag selection turned %s and %s', tostring(on), tostring(selectionButtonToggle)))
	local faults = arrivalFaults(state(), true)
	noteFaults('the screens\' menus', faults)
	if #faults == 0 then
		say('the party holds together after the screens\' menus')
	end
end

-- The player's note from the village, picked in the journal's list, takes
-- a typed text by "Edit" (the list shows the new text) and leaves the
-- journal by "Remove".
local NOTE_EDITED = 'The chest by the clearing stands empty.'

local function journalNoteEdits()
	local note
	for _, strref in ipairs(state().journal) do
		if strref >= 3000000 then
			note = strref
		end
	end
	if note == nil then
		error('the journal holds no note of the player', 0)
	end
	local before = Vastrium_FetchString(note)
	local function picked()
		return journalRow ~= nil and journalEntries[journalRow] ~= nil and journalEntries[journalRow].strref == note
	end
	click('journalButton')
	waitFor('the journal', onStack('JOURNAL'))
	Vastrium_SelectListItem(before)
	waitFor('the note picked', picked)
	Vastrium_EnterEdit(NOTE_EDITED, 'journalNoteText')
	click('journalEdit')
	waitFor('the note edited', function() return Vastrium_FetchString(note) == NOTE_EDITED end)
	journalRow = nil
	Vastrium_SelectListItem(NOTE_EDITED)
	waitFor('the edited note picked in the list', picked)
	click('journalRemove')
	waitFor('the note removed', function() return not hasValue(state().journal, note) end)
	for _, entry in ipairs(journalEntries) do
		if entry.strref == note then
			error('the journal list still shows the removed note', 0)
		end
	end
	say(string.format('journal note %d edited from "%s" to "%s" and removed; %d entries left', note, before,
		NOTE_EDITED, #state().journal))
	click('journalButton')
	waitFor('the journal to close', offStack('JOURNAL'))
end

local function screensMenus()
	optionMenus()
	restConfirmed()
	saveModesAndRefusal()
	journalNoteEdits()
	worldPanels()
end

-- After the session: the escape menu's quit leaves it for the connection
-- screen, which says that the session ended (a popup). There "Host..."
-- opens the session's name and password (a screenshot); the evening's
-- session, listed again as a protected one, asks for its password (a
-- screenshot) and the join, with no host to answer, is refused by a popup
-- (a screenshot: its text). The new-name menu (a screenshot) sends its
-- name outside a session, which the screen refuses by its error menu (a
-- screenshot). Back on the start menu the campaign choice (a screenshot)
-- prepares the arena, the expansion and the main campaign and stops
-- opening by itself; the cloud copies' wait is shown (a screenshot), and
-- the load list opens and closes.
local function popupText(menu, global)
	waitFor('the menu ' .. menu, onStack(menu))
	return Vastrium_FetchString(_G[global])
end

local function connectionMenus()
	escapeMenu()
	click('escQuit')
	say('session end: ' .. popupText('POPUP_INFO', 'TEXT_popup_info'))
	click('popupInfoDone')
	waitFor('the popup to close', offStack('POPUP_INFO'))
	waitFor('the waiting menu', onStack('CONNECTION_WAITING_FOR_PROVIDER'))
	frames(5)
	if Vastrium_IsMenuOnStack('CONNECTION_WAITING_FOR_PROVIDER') ~= nil then
		click('waitingTcpIp')
	end
	waitFor('the provider to be taken', offStack('CONNECTION_WAITING_FOR_PROVIDER'))
	click('connectionCreate')
	waitFor('the session\'s creation', onStack('CONNECTION_CREATE'))
	screenshot('the session\'s creation')
	click('createCancel')
	waitFor('the creation to close', offStack('CONNECTION_CREATE'))
	mp_sessions[1] = { name = SESSION_NAME, flags = 3, password = '' }
	selectedMp = 1
	Vastrium_JoinMultiplayerGame(1)
	waitFor('the password question', onStack('CONNECTION_PASSWORD'))
	screenshot('the password question')
	connectionPasswordPasswordEdit = 'reeds'
	click('passwordJoin')
	say('join turned down: ' .. popupText('POPUP_INFO', 'TEXT_popup_info'))
	screenshot('the join turned down')
	click('popupInfoDone')
	waitFor('the popup to close', offStack('POPUP_INFO'))
	Vastrium_PushMenu('CONNECTION_PLAYERNAME', 0, 0)
	waitFor('the new name', onStack('CONNECTION_PLAYERNAME'))
	screenshot('the new name')
	click('playerNameDone')
	say('player name turned down: ' .. popupText('CONNECTION_ERROR', 'CONNECTION_ERROR_MESSAGE'))
	screenshot('the player name turned down')
	click('connectionErrorDone')
	waitFor('the error to close', offStack('CONNECTION_ERROR'))
	if Vastrium_IsMenuOnStack('CONNECTION_WAITING_FOR_PROVIDER') ~= nil then
		click('waitingCancel')
	else
		click('connectionCancel')
	end
	waitFor('the start menu', onStack('START'))
	say('back on the start menu')
end

local function startMenus()
	click('campaignsButton')
	waitFor('the campaign choice', onStack('START_CAMPAIGN_SELECT'))
	screenshot('the campaign choice')
	local seen = {}
	for _, name in ipairs({'campaignArena', 'campaignExpansion', 'campaignNamed', 'campaignMain'}) do
		click(name)
		frames(2)
		table.insert(seen, name .. ' ' .. startEngine:GetCampaign())
	end
	say('campaigns: ' .. table.concat(seen, ', '))
	click('campaignNotAgain')
	waitFor('the campaign choice to close', offStack('START_CAMPAIGN_SELECT'))
	say('campaign choice dismissed: ' .. Vastrium_GetINIValue('Program Options', 'Never Show Nuisance WEM', 0))
	Vastrium_PushMenu('CloudSaveUpdateMenu', 0, 0)
	waitFor('the cloud copies\' wait', onStack('CloudSaveUpdateMenu'))
	click('cloudSaveCheck')
	frames(2)
	screenshot('the cloud copies\' wait')
	say('cloud state ' .. tostring(cloudLoadState))
	click('cloudSaveClose')
	waitFor('the wait to close', offStack('CloudSaveUpdateMenu'))
	click('loadButton')
	waitFor('the load list', onStack('LOAD'))
	say('load list from the start menu: ' .. saveRows())
	click('loadCancel')
	waitFor('the start menu after the load list', onStack('START'))
	-- A new party's last member leaves it again; the run quits from there.
	click('partyButton')
	waitFor('the party creation screen', onStack('IMPORTPARTY'))
	click('partyDelete6')
	frames(2)
	local names = {}
	for position = 1, 6 do
		local member = partyImport.character[position]
		table.insert(names, member and member.name ~= '' and member.name or '-')
	end
	say('party creation after the delete: ' .. table.concat(names, ' '))
end
screens.screensMenus, screens.connectionMenus, screens.startMenus = screensMenus, connectionMenus, startMenus
end

-- The magic on the riverbank (a block of its own): Tamsin memorises the
-- sample's spells in the priest book and rests; from the action bar's
-- spell button she throws a spark at the hedge witch (the spark in
-- flight, screenshot; her hit points drop by the damage, halved when she
-- saves; the memorised copy spent), bursts an ember where Rowan stands
-- beside her (both hurt, each by its own roll), holds Rowan (he stops
-- acting; the hold's icon and glow, screenshot) and releases him, and
-- blesses him (strength up by the blessing's 2, and back when its time
-- is over); Rowan drinks his draught from the quick-item button (healed by
-- its 8, never past his maximum), empties his wand of sparks at the witch
-- (one charge a use, the empty wand refuses), puts the ring from the chest
-- on (dexterity up by 1) and off again; the party rests (healed by the
-- rest rules, the spells back), is
-- blessed again, quick-saves and quick-loads: spells, charges, effects
-- with their time, conditions and hit points as they were.
--
-- After each step the riverbank's whole state is checked as on arrival,
-- and the magic of every creature from the game's own state
-- (Vastrium_GetEffectState): strength and dexterity equal the base plus
-- what each effect in force adds (each contribution logged), hit points
-- within the maximum, the effect lists' lengths logged, and no projectile
-- or visual left in the area once a cast is over but the glows that
-- creatures carry.
-- The magic's names are local to its block: the scenario's chunk may hold
-- only so many locals.
local magic, magicAlone
do
local WITCH = RIVERBANK_CREATURES[1]
local MAGIC_SPELLS = {'Sun Spark', 'Ember Burst', 'Still Hand', 'Loosen', 'Mending Touch'}
local SPARK, EMBER, HOLD, RELEASE, BLESSING = 'SPPR103', 'SPPR104', 'SPPR105', 'SPPR106', 'SPPR101'
local MENDING, MENDING_LEAST, MENDING_MOST = 'SPPR102', 5, 10
-- The spells' numbers (SampleMagic.h): the spark's two dice of six, the
-- ember's one of eight, the blessing's strength and seconds, the ring's
-- dexterity, the draught's healing, the wand's charges.
local SPARK_MOST, EMBER_MOST = 12, 8
local BLESSING_STRENGTH, BLESSING_SECONDS, RING_DEXTERITY = 2, 12, 1
local DRAUGHT_HEALING, WAND_CHARGES = 8, 3
local HOLD_ICON = 13
-- Effect opcodes whose contributions the checks add: strength, dexterity.
local OP_STRENGTH, OP_DEXTERITY, RUNNING = 44, 15, 4096
-- Action-bar functions: cast a spell, the first two quick items.
local BAR_CAST, BAR_ITEM1, BAR_ITEM2 = 3, 21, 22
-- Inventory slots: the left ring, the pack.
local SLOT_RING, FIRST_PACK_SLOT, LAST_PACK_SLOT = 7, 18, 33
local FLIGHT_FRAMES = 400

local function magicState()
	local m = Vastrium_GetEffectState()
	if m == nil or not m.hasArea then
		error('the game has no area for its magic', 0)
	end
	return m
end

local function magicOf(name, m)
	for _, c in ipairs((m or magicState()).creatures) do
		if c.name == name then
			return c
		end
	end
	return nil
end

-- The strength or dexterity an effect in force adds: its amount when it
-- adds (mode 0) and runs (its time started) or is worn.
local function contribution(e, opcode)
	if e.opcode ~= opcode or e.param2 ~= 0 then
		return 0
	end
	if e.equipped or e.timing == RUNNING then
		return e.param1
	end
	return 0
end

-- The riverbank's traps: the snare on the ground that Corin, the party's
-- thief, may find and disarm, and the strongbox whose trap is beyond his
-- skill to find. The scenario keeps what each should be and checks the
-- area's traps against it after every step. (One table: the chunk's
-- locals are few.)
local TRAPS = {
	thief = 'Corin', snare = 'Snare', strongbox = 'Strongbox',
	-- The thief's buttons: finding traps, and the target action (disarm).
	barThieving = 4, barTarget = 12, searching = 2,
	boltMost = 8,
	snareX = 190, snareY = 65, strongboxX = 270, strongboxY = 60,
	-- Where Corin stands to search: within his reach of the snare, a few
	-- pixels beyond its edge (its box ends above y 90); where he steps back
	-- to before the disarm.
	besideSnareY = 92, snareBottom = 90, stepBackY = 160,
	expected = {
		Snare = {trapped = true, detected = false},
		Strongbox = {trapped = true, detected = false},
	},
}

function TRAPS.of(name, m)
	for _, t in ipairs((m or magicState()).traps) do
		if t.name == name then
			return t
		end
	end
	return nil
end

-- Each trap of the area logged, and its faults against what it should be.
function TRAPS.faults(step, m)
	local faults = {}
	-- By name: the order of a table's keys changes from run to run.
	local names = {}
	for name in pairs(TRAPS.expected) do
		table.insert(names, name)
	end
	table.sort(names)
	for _, name in ipairs(names) do
		local want = TRAPS.expected[name]
		local t = TRAPS.of(name, m)
		if t == nil then
			table.insert(faults, 'the riverbank has no trap ' .. name)
		else
			say(string.format('trap after %s: %s %s at %d %d, %s, %s (find %d, disarm %d)', step, t.kind, t.name, t.x,
				t.y, t.trapped and 'armed' or 'unarmed', t.detected and 'found' or 'not found', t.detectDifficulty,
				t.removeDifficulty))
			if t.trapped ~= want.trapped or t.detected ~= want.detected then
				table.insert(faults, string.format('the %s is %s and %s, not %s and %s', name,
					t.trapped and 'armed' or 'unarmed', t.detected and 'found' or 'not found',
					want.trapped and 'armed' or 'unarmed', want.detected and 'found' or 'not found'))
			end
		end
	end
	return faults
end

-- The magic faults of the state, each creature's contributions logged.
local function magicFaults(step)
	local faults = {}
	local m = magicState()
	for _, c in ipairs(m.creatures) do
		local strength, dexterity, named = c.strengthBase, c.dexterityBase, {}
		local timed, worn = 0, 0
		for _, e in ipairs(c.effects) do
			if e.equipped then
				worn = worn + 1
			else
				timed = timed + 1
			end
			local s, d = contribution(e, OP_STRENGTH), contribution(e, OP_DEXTERITY)
			strength, dexterity = strength + s, dexterity + d
			if s ~= 0 or d ~= 0 then
				table.insert(named, string.format('%s %+d from effect %d (%s)', s ~= 0 and 'strength' or 'dexterity',
					s ~= 0 and s or d, e.opcode, e.equipped and 'worn' or (e.secondsLeft .. ' s left')))
			end
		end
		say(string.format('magic after %s: %s hit points %d/%d, strength %d (base %d), dexterity %d (base %d), ' ..
			'%d timed and %d worn effects%s', step, c.name, c.hitPoints, c.maxHitPoints, c.strength,
			c.strengthBase, c.dexterity, c.dexterityBase, timed, worn,
			#named > 0 and (': ' .. table.concat(named, ', ')) or ''))
		if c.strength ~= strength then
			table.insert(faults, string.format('%s has strength %d, not its base %d plus its effects\' %d', c.name,
				c.strength, c.strengthBase, strength - c.strengthBase))
		end
		if c.dexterity ~= dexterity then
			table.insert(faults, string.format('%s has dexterity %d, not its base %d plus its effects\' %d', c.name,
				c.dexterity, c.dexterityBase, dexterity - c.dexterityBase))
		end
		if c.hitPoints > c.maxHitPoints then
			table.insert(faults, string.format('%s has %d hit points, above its maximum %d', c.name, c.hitPoints,
				c.maxHitPoints))
		end
	end
	if m.projectiles ~= 0 then
		table.insert(faults, string.format('%d projectiles outlived their flight', m.projectiles))
	end
	if m.visualEffects ~= 0 then
		table.insert(faults, string.format('%d visual effects outlived what started them', m.visualEffects))
	end
	for _, text in ipairs(TRAPS.faults(step, m)) do
		table.insert(faults, text)
	end
	return faults
end

-- The riverbank's whole state: the party and the witch as on arrival,
-- wherever they walked since, the action bar; and the magic.
local function riverbankCheck(step)
	local faults = arrivalFaults(state(), true)
	if Vastrium_IsMenuOnStack('WORLD_ACTIONBAR') == nil then
		table.insert(faults, 'the action bar is gone')
	end
	for _, text in ipairs(magicFaults(step)) do
		table.insert(faults, text)
	end
	noteFaults(step, faults)
	if #faults == 0 then
		say('the riverbank and its magic hold after ' .. step)
	end
end

local function barIndex(test)
	for i = 0, 11 do
		if test(i) then
			return i
		end
	end
	return nil
end

-- Presses the action bar's button as a click on its menu item does.
local function pressBar(index, what)
	if index == nil then
		error('the action bar shows no button for ' .. what, 0)
	end
	click('actionBar' .. index)
	frames(2)
end

-- The member alone selected, by a click on it.
local function selectAlone(name)
	Vastrium_ClickObjectInWorld(name)
	frames(3)
	local s = state()
	local member = creature(name)
	if member == nil or #s.selected ~= 1 or s.selected[1] ~= member.id then
		error('a click on ' .. name .. ' did not select it alone', 0)
	end
end

local function castable(name, spell)
	local n = 0
	for _, copy in ipairs(magicOf(name).memorized) do
		if copy.name == spell and copy.castable then
			n = n + 1
		end
	end
	return n
end

-- The caster casts the spell from the action bar: its spell button, the
-- spell's entry (the button showing the spell's icon), then a click on the
-- target point.
local function castFromBar(caster, spell, x, y)
	selectAlone(caster)
	pressBar(barIndex(function(i) return buttonArray:GetButtonType(i) == BAR_CAST end), 'casting')
	pressBar(barIndex(function(i) return buttonArray:GetButtonCev(i) == 'I' .. spell end), spell)
	Vastrium_ClickWorldAt(x, y)
	say(string.format('%s casts %s at %d %d', caster, spell, x, y))
end

-- A creature's point, the pointer's place over its body.
local function bodyPoint(name)
	local c = magicOf(name)
	return c.x, c.y - 20
end

-- Every projectile of the snapshot lies more than four search cells from
-- every creature.
local function projectileInTheOpen(m)
	if #m.projectilePoints == 0 then
		return false
	end
	for _, p in ipairs(m.projectilePoints) do
		for _, c in ipairs(m.creatures) do
			if math.abs(p.x - c.x) / 16 + math.abs(p.y - c.y) / 12 <= 4 then
				return false
			end
		end
	end
	return true
end

-- Waits for a projectile in the area and for the area to be free of them
-- again; the flight is pictured in the open when asked. Gives the
-- sequences the caster showed while it cast.
local function waitFlight(caster, picture)
	local sequences = {}
	waitFor('the projectile', function()
		local c = magicOf(caster)
		if c ~= nil and c.currentAction ~= 0 then
			sequences[c.sequence] = true
		end
		return magicState().projectiles > 0
	end, FLIGHT_FRAMES)
	local shown = {}
	for sequence in pairs(sequences) do
		table.insert(shown, sequence)
	end
	table.sort(shown)
	say(string.format('%s cast with the sequences %s; a projectile flies (%d in the area\'s lists)', caster,
		table.concat(shown, ', '), magicState().projectiles))
	if picture then
		-- The area draws no projectile over the cells a creature stands
		-- on: the picture waits until the flight has left the caster and
		-- those near it behind and lies in the view, and names the
		-- projectile's place, where its check looks.
		local wx, wy
		waitFor('the projectile in the open and in view', function()
			local m = magicState()
			wx, wy = nil, nil
			if projectileInTheOpen(m) then
				wx, wy = Vastrium_WorldToWindow(m.projectilePoints[1].x, m.projectilePoints[1].y)
			end
			return wx ~= nil
		end, FLIGHT_FRAMES)
		say(string.format('%s: the projectile at window %d %d', picture, wx, wy))
		Vastrium_TakeScreenshot()
		frames(3)
		say('screenshot requested: ' .. picture)
	end
	waitFor('the projectile to arrive', function() return magicState().projectiles == 0 end, FLIGHT_FRAMES)
	frames(20)
	return shown
end

local function hitPoints(name)
	return magicOf(name).hitPoints
end

-- The saving throws the message box has told of so far.
local function savesTold()
	local _, count = (worldMessageBoxText or ''):gsub('Saved against spell', '')
	return count
end

-- Tamsin memorises the spells in the priest book, and the rest makes every
-- copy she holds castable.
local function memorizeAndRest(spells)
	Vastrium_PressKeyboardButton(PRIEST_KEY)
	waitFor('the priest book', onStack('PRIEST'))
	Vastrium_PressKeyboardButton('2')
	waitFor('the priest book to show Tamsin', function() return priestName == OTHER end)
	for _, spell in ipairs(spells) do
		Vastrium_SelectListItem(spell)
		frames(20)
	end
	local _, memorized = bookPage(priestKnown, priestMemorized)
	say('memorised for the riverbank: ' .. memorized)
	click('priestDone')
	waitFor('the priest book to close', offStack('PRIEST'))
	Vastrium_PressKeyboardButton(REST_KEY)
	waitFor('the spells after the rest', function()
		for _, copy in ipairs(magicOf(OTHER).memorized) do
			if not copy.castable then
				return false
			end
		end
		return Vastrium_GetPlayingMovie() == nil
	end)
	frames(10)
	say('rested: Tamsin\'s spells are ready')
	riverbankCheck('the memorising and the rest')
end

local function magicMissile()
	local before, saves = hitPoints(WITCH), savesTold()
	local wx, wy = bodyPoint(WITCH)
	castFromBar(OTHER, SPARK, wx, wy)
	local sequences = waitFlight(OTHER, 'the spark in flight')
	local after = hitPoints(WITCH)
	local saved = savesTold() > saves
	local damage = before - after
	say(string.format('the spark burns the witch for %d (%d to %d), %s', damage, before, after,
		saved and 'halved by her save' or 'no save'))
	if damage < 1 or damage > (saved and math.floor(SPARK_MOST / 2) or SPARK_MOST) then
		error(string.format('the spark\'s damage %d is not a roll of its dice%s', damage, saved and ', halved' or ''), 0)
	end
	if #sequences == 0 then
		error('Tamsin showed no casting sequence', 0)
	end
	if castable(OTHER, SPARK) ~= 0 then
		error('the spark\'s memorised copy was not spent', 0)
	end
	riverbankCheck('the spark')
end

-- Rowan stands beside the witch; the ember bursts between them and hurts
-- both, each by its own roll, and nobody else of the party.
local function magicBurst()
	local wx, wy = bodyPoint(WITCH)
	selectAlone(MEMBER)
	Vastrium_ClickWorldAt(wx + 48, wy + 20)
	followWalk(MEMBER, false)
	local before = {}
	for _, c in ipairs(magicState().creatures) do
		before[c.name] = c.hitPoints
	end
	local rx, ry = Vastrium_GetObjectPoint(MEMBER)
	local tx, ty = Vastrium_GetObjectPoint(WITCH)
	local saves = savesTold()
	castFromBar(OTHER, EMBER, math.floor((rx + tx) / 2), math.floor((ry + ty) / 2))
	waitFlight(OTHER, nil)
	-- A save halves a roll of 1 to nothing.
	local saved = savesTold() > saves
	for _, c in ipairs(magicState().creatures) do
		local lost = before[c.name] - c.hitPoints
		local inside = c.name == MEMBER or c.name == WITCH
		say(string.format('the ember burst: %s loses %d', c.name, lost))
		if inside and (lost < (saved and 0 or 1) or lost > EMBER_MOST) then
			error(string.format('the ember burst took %d from %s, standing within it', lost, c.name), 0)
		elseif not inside and lost ~= 0 then
			error(string.format('the ember burst reached %s, far from it', c.name), 0)
		end
	end
	riverbankCheck('the ember burst')
end

-- Rowan held on his way: sent far off as the hold is cast at him, he is held
-- while he walks and stops
-- where the hold finds him, his walk still his current action; the hold's
-- icon is on his portrait and its glow on him (screenshot). The release
-- ends it: icon and glow gone, and his walk goes on to its end.
local function magicHold()
	local x, y = Vastrium_GetObjectPoint(MEMBER)
	-- Tamsin comes near him first (after the fight she may stand far off),
	-- so that her hold reaches him on his way.
	local tx, ty = Vastrium_GetObjectPoint(OTHER)
	if math.abs(tx - x) + math.abs(ty - y) > 160 then
		selectAlone(OTHER)
		Vastrium_ClickWorldAt(x + 48, y + 72)
		followWalk(OTHER, false)
	end
	-- Far off: across the area, east or west and north or south by the
	-- quarter he stands in, so that the hold finds him on his way.
	local h = state().areaHeight
	local w = state().areaWidth
	local gx = x > w / 2 and math.max(160, x - 560) or math.min(w - 40, x + 560)
	local gy = y >= h / 2 and math.max(40, y - 400) or math.min(h - 40, y + 400)
	castFromBar(OTHER, HOLD, bodyPoint(MEMBER))
	selectAlone(MEMBER)
	Vastrium_ClickWorldAt(gx, gy)
	waitFor('the hold on Rowan', function()
		local c = magicOf(MEMBER)
		for _, icon in ipairs(c.icons) do
			if icon == HOLD_ICON then
				return c.visualCells > 0
			end
		end
		return false
	end, FLIGHT_FRAMES)
	-- The step he was taking when the hold came ends first.
	frames(10)
	local hx, hy = Vastrium_GetObjectPoint(MEMBER)
	frames(60)
	local nx, ny = Vastrium_GetObjectPoint(MEMBER)
	local c = magicOf(MEMBER)
	say(string.format('held: Rowan at %d %d for 60 frames (held at %d %d, sent to %d %d), action %d, %d queued, ' ..
		'icons %s, glow cells %d', nx, ny, hx, hy, gx, gy, c.currentAction, c.queuedActions,
		table.concat(c.icons, ' '), c.visualCells))
	if nx ~= hx or ny ~= hy then
		error('the held Rowan walked on', 0)
	end
	if c.currentAction == 0 then
		error('the held Rowan lost his walk', 0)
	end
	screenshot('the hold on Rowan')
	riverbankCheck('the hold')
	castFromBar(OTHER, RELEASE, nx, ny - 20)
	waitFor('the hold to end', function()
		local r = magicOf(MEMBER)
		return #r.icons == 0 and r.visualCells == 0
	end, FLIGHT_FRAMES)
	local ex, ey = followWalk(MEMBER, false)
	say(string.format('released: Rowan walked on to %d %d', ex, ey))
	if ex == nx and ey == ny then
		error('the released Rowan did not walk on', 0)
	end
	riverbankCheck('the release')
end

local function strengthEffects(name)
	local n = 0
	for _, e in ipairs(magicOf(name).effects) do
		if e.opcode == OP_STRENGTH then
			n = n + 1
		end
	end
	return n
end

-- The blessing: Rowan's strength up at once by 2, and back once its time
-- is over (the clock runs on while the scenario waits); the effect leaves
-- his list.
local function magicBlessing()
	local base = magicOf(MEMBER).strength
	local rx, ry = bodyPoint(MEMBER)
	castFromBar(OTHER, BLESSING, rx, ry)
	waitFor('the blessing', function() return magicOf(MEMBER).strength == base + BLESSING_STRENGTH end,
		FLIGHT_FRAMES)
	say(string.format('blessed: Rowan\'s strength %d to %d', base, magicOf(MEMBER).strength))
	riverbankCheck('the blessing')
	waitFor('the blessing to wear off', function() return strengthEffects(MEMBER) == 0 end,
		(BLESSING_SECONDS + 6) * 30)
	local now = magicOf(MEMBER).strength
	say(string.format('the blessing has worn off: Rowan\'s strength %d', now))
	if now ~= base then
		noteFaults('the blessing\'s end', {string.format('Rowan\'s strength stays %d after the blessing, not %d', now,
			base)})
	end
	riverbankCheck('the blessing\'s end')
end

local function itemCharges(name, item)
	for _, it in ipairs(magicOf(name).items) do
		if it.name == item then
			return it.charges, it.slot
		end
	end
	return nil
end

-- The draught from the first quick-item button: healed by 8, never past the
-- maximum, and the draught gone. The wand from the second at the witch:
-- one charge a use, till none is left; then the empty wand does nothing.
local function magicItems()
	local c = magicOf(MEMBER)
	local before, most = c.hitPoints, c.maxHitPoints
	selectAlone(MEMBER)
	pressBar(barIndex(function(i) return buttonArray:GetButtonType(i) == BAR_ITEM1 end), 'the draught')
	waitFor('the draught drunk', function() return itemCharges(MEMBER, 'POTN01') == nil end, FLIGHT_FRAMES)
	frames(20)
	local after = hitPoints(MEMBER)
	say(string.format('Rowan drank the draught: %d to %d of %d', before, after, most))
	if after ~= math.min(most, before + DRAUGHT_HEALING) then
		error(string.format('the draught healed Rowan from %d to %d, not by %d up to %d', before, after,
			DRAUGHT_HEALING, most), 0)
	end
	riverbankCheck('the draught')
	for use = 1, WAND_CHARGES do
		local witch = hitPoints(WITCH)
		selectAlone(MEMBER)
		pressBar(barIndex(function(i) return buttonArray:GetButtonType(i) == BAR_ITEM2 end), 'the wand')
		Vastrium_ClickWorldAt(bodyPoint(WITCH))
		waitFlight(MEMBER, use == 1 and 'the wand\'s spark in flight' or nil)
		local charges = itemCharges(MEMBER, 'WAND01')
		say(string.format('the wand\'s use %d: %s charges left, the witch %d to %d', use, tostring(charges), witch,
			hitPoints(WITCH)))
		if charges ~= WAND_CHARGES - use then
			error(string.format('the wand holds %s charges after %d uses', tostring(charges), use), 0)
		end
	end
	selectAlone(MEMBER)
	local index = barIndex(function(i) return buttonArray:GetButtonType(i) == BAR_ITEM2 end)
	say(string.format('the empty wand\'s button: enabled %s', tostring(buttonArray:GetButtonEnabled(index))))
	riverbankCheck('the wand')
end

-- The wand of motes from the third quick-item button at the witch: its
-- volley of three motes leaves together (three projectiles in the area's
-- lists at once), each mote hurts her by one, no save, and its one charge
-- is spent (the wand stays, empty).
local MOTES = {bar = 23, wand = 'WAND02', count = 3, hurt = 1}

function MOTES.play()
	local witch = hitPoints(WITCH)
	selectAlone(MEMBER)
	pressBar(barIndex(function(i) return buttonArray:GetButtonType(i) == MOTES.bar end), 'the wand of motes')
	Vastrium_ClickWorldAt(bodyPoint(WITCH))
	waitFor('the motes', function() return magicState().projectiles > 0 end, FLIGHT_FRAMES)
	local most = 0
	waitFor('the motes to arrive', function()
		local n = magicState().projectiles
		most = math.max(most, n)
		return n == 0
	end, FLIGHT_FRAMES)
	frames(20)
	local lost = witch - hitPoints(WITCH)
	local charges = itemCharges(MEMBER, MOTES.wand)
	say(string.format('the wand of motes: %d motes in flight at once, the witch %d to %d, %s charges left', most, witch,
		hitPoints(WITCH), tostring(charges)))
	if most ~= MOTES.count then
		error(string.format('the volley flew %d motes at once, not %d', most, MOTES.count), 0)
	end
	if lost ~= MOTES.count * MOTES.hurt then
		error(string.format('the motes took %d from the witch, not %d', lost, MOTES.count * MOTES.hurt), 0)
	end
	if charges ~= 0 then
		error(string.format('the wand of motes holds %s charges after its use', tostring(charges)), 0)
	end
	riverbankCheck('the wand of motes')
end

-- Bryn's wand of rime (his first quick-item button, once) sprays a cone of
-- frost from his hand at the witch: the cone stands with the fan of frost
-- it lays over the ground while it lasts (all in the area's lists at
-- once), bites the witch for one by the cold (and whoever else stands in
-- it, each in the log), makes her glow pale for two seconds, and
-- everything of it is gone when it ends.
MOTES.rime = {bar = 21, wand = 'WAND03', holder = 'Bryn', bite = 1, glows = {[9] = true, [51] = true}}

function MOTES.rimePlay()
	local rime = MOTES.rime
	local witch = hitPoints(WITCH)
	selectAlone(rime.holder)
	pressBar(barIndex(function(i) return buttonArray:GetButtonType(i) == rime.bar end), 'the wand of rime')
	Vastrium_ClickWorldAt(bodyPoint(WITCH))
	waitFor('the cone of frost', function() return magicState().projectiles > 0 end, FLIGHT_FRAMES)
	local most = 0
	local glowing = {}
	waitFor('the frost to melt', function()
		local n = magicState().projectiles
		most = math.max(most, n)
		for _, e in ipairs(magicOf(WITCH).effects) do
			if rime.glows[e.opcode] and e.timing == RUNNING then
				glowing[e.opcode] = true
			end
		end
		return n == 0
	end, FLIGHT_FRAMES)
	frames(20)
	-- The glow and the tint end with their two seconds.
	waitFor('the rime\'s glow to fade', function()
		for _, e in ipairs(magicOf(WITCH).effects) do
			if rime.glows[e.opcode] then
				return false
			end
		end
		return true
	end, 4 * 30)
	if not (glowing[9] and glowing[51]) then
		error('the frost did not make the witch glow pale while it lasted', 0)
	end
	local lost = witch - hitPoints(WITCH)
	local charges = itemCharges(rime.holder, rime.wand)
	say(string.format('the wand of rime: the cone and %d of its frost at once, the witch %d to %d, %s charges left',
		most - 1, witch, hitPoints(WITCH), tostring(charges)))
	if most < 2 then
		error('the cone of frost laid no frost on the ground', 0)
	end
	if lost ~= rime.bite then
		error(string.format('the frost bit the witch for %d, not %d', lost, rime.bite), 0)
	end
	if charges ~= 0 then
		error(string.format('the wand of rime holds %s charges after its use', tostring(charges)), 0)
	end
	riverbankCheck('the wand of rime')
end

-- The ring from the chest: on the left hand Rowan's dexterity rises by 1,
-- off again it falls back.
local function magicRing()
	local _, slot = itemCharges(MEMBER, 'RING0100')
	if slot == nil then
		error('Rowan carries no ring', 0)
	end
	local base = magicOf(MEMBER).dexterity
	local refused = Vastrium_SwapItemSlots(0, slot, SLOT_RING)
	say(string.format('the ring from slot %d to %d', slot, SLOT_RING))
	frames(5)
	local worn = magicOf(MEMBER).dexterity
	say(string.format('the ring on (refusal %d): Rowan\'s dexterity %d to %d', refused, base, worn))
	if worn ~= base + RING_DEXTERITY then
		error('the ring did not raise Rowan\'s dexterity', 0)
	end
	riverbankCheck('the ring on')
	Vastrium_SwapItemSlots(0, SLOT_RING, slot)
	frames(5)
	say(string.format('the ring off: Rowan\'s dexterity %d', magicOf(MEMBER).dexterity))
	if magicOf(MEMBER).dexterity ~= base then
		error('Rowan\'s dexterity did not fall back when the ring came off', 0)
	end
	riverbankCheck('the ring off')
end

-- Corin, the thief, walks up to the snare and searches: each round his
-- skill finds a trap in reach whose difficulty it reaches (the snare) and
-- not one beyond it (the strongbox). He turns the search off and disarms
-- the found snare through the thief's target button: the disarm succeeds
-- when his skill and a roll of ten pass its difficulty, which his skill
-- alone does.
function TRAPS.search()
	local cx, cy = Vastrium_GetObjectPoint(TRAPS.thief)
	selectAlone(TRAPS.thief)
	Vastrium_ClickWorldAt(TRAPS.snareX, TRAPS.besideSnareY)
	followWalk(TRAPS.thief, false)
	selectAlone(TRAPS.thief)
	pressBar(barIndex(function(i) return buttonArray:GetButtonType(i) == TRAPS.barThieving end), 'finding traps')
	waitFor('Corin to search', function() return magicOf(TRAPS.thief).modalState == TRAPS.searching end)
	waitFor('the snare to be found', function() return TRAPS.of(TRAPS.snare).detected end, STEP_FRAMES)
	local m = magicState()
	local c, snare, box = magicOf(TRAPS.thief, m), TRAPS.of(TRAPS.snare, m), TRAPS.of(TRAPS.strongbox, m)
	say(string.format('Corin searches with his skill %d: the snare (difficulty %d) found, the strongbox (difficulty %d) %s',
		c.findTraps, snare.detectDifficulty, box.detectDifficulty, box.detected and 'found' or 'not found'))
	if c.findTraps < snare.detectDifficulty or c.findTraps >= box.detectDifficulty then
		error('the sample\'s thief should reach the snare\'s difficulty and not the strongbox\'s', 0)
	end
	TRAPS.expected.Snare.detected = true
	screenshot('the snare found')
	riverbankCheck('the search')
	pressBar(barIndex(function(i) return buttonArray:GetButtonType(i) == TRAPS.barThieving end), 'the search\'s end')
	waitFor('Corin to stop searching', function() return magicOf(TRAPS.thief).modalState == 0 end)
	-- He steps back from the snare: the disarm walks him to its edge, where
	-- he stops in reach without stepping in.
	Vastrium_ClickWorldAt(TRAPS.snareX, TRAPS.stepBackY)
	followWalk(TRAPS.thief, false)
	selectAlone(TRAPS.thief)
	pressBar(barIndex(function(i) return buttonArray:GetButtonType(i) == TRAPS.barTarget end), 'disarming')
	Vastrium_ClickWorldAt(TRAPS.snareX, TRAPS.snareY)
	waitFor('the snare to be disarmed', function() return not TRAPS.of(TRAPS.snare).trapped end, WALK_FRAMES)
	frames(10)
	local x, y = Vastrium_GetObjectPoint(TRAPS.thief)
	if magicState().projectiles ~= 0 or not (worldMessageBoxText or ''):find('The trap is disarmed', 1, true) then
		error(string.format('the snare went off instead of being disarmed (%d projectiles, Corin at %d %d, told: %s)',
			magicState().projectiles, x, y, (worldMessageBoxText or ''):sub(-200)), 0)
	end
	say(string.format('Corin disarmed the snare from %d %d (skill %d against %d)', x, y, c.findTraps,
		snare.removeDifficulty))
	if y < TRAPS.snareBottom or y >= TRAPS.stepBackY then
		error(string.format('Corin disarmed the snare from %d %d, not from its edge', x, y), 0)
	end
	TRAPS.expected.Snare.trapped = false
	-- He walks back to where he stood.
	selectAlone(TRAPS.thief)
	Vastrium_ClickWorldAt(cx, cy)
	followWalk(TRAPS.thief, false)
	riverbankCheck('the disarm')
end

-- Rowan opens the strongbox: its trap, found by nobody, goes off as he
-- opens it, and the box's script, which runs once the open box's panel
-- (which holds the game) is closed, forces its bolt at him from the trap's
-- launch point (the flight pictured); he loses two dice of four, and the
-- trap is spent.
function TRAPS.strongboxOpened()
	local before = hitPoints(MEMBER)
	local rx, ry = Vastrium_GetObjectPoint(MEMBER)
	selectAlone(MEMBER)
	Vastrium_ClickWorldAt(TRAPS.strongboxX, TRAPS.strongboxY)
	waitFor('the strongbox to open', onStack('WORLD_CONTAINER'), WALK_FRAMES)
	Vastrium_PressKeyboardButton('escape')
	waitFor('the strongbox to close', offStack('WORLD_CONTAINER'))
	TRAPS.expected.Strongbox.trapped = false
	-- The bolt flies from the trap's launch point along the bank (pictured
	-- in the open) to Rowan.
	waitFlight(TRAPS.strongbox, 'the strongbox\'s bolt in flight')
	waitFor('the strongbox\'s bolt', function() return hitPoints(MEMBER) < before end, FLIGHT_FRAMES)
	local lost = before - hitPoints(MEMBER)
	say(string.format('the strongbox\'s bolt hits Rowan for %d (%d to %d)', lost, before, hitPoints(MEMBER)))
	if lost < 2 or lost > TRAPS.boltMost then
		error(string.format('the strongbox\'s bolt took %d, not a roll of two dice of four', lost), 0)
	end
	-- He walks back to where he stood.
	selectAlone(MEMBER)
	Vastrium_ClickWorldAt(rx, ry)
	followWalk(MEMBER, false)
	riverbankCheck('the strongbox\'s trap')
end

-- The witch's fall, after the traps and before the rest (a table of its
-- own: the chunk's locals are few). The strongbox was hers: once it is
-- open, the first blow or spell that strikes her turns her on the party.
-- The random source is seeded; Rowan, from the action bar's button of the
-- sword in his hand and a click on her, strikes her; her script cries out over her head,
-- turns her hostile and throws her memorised spark at him (a pause on the
-- enemy goes on at once); the blows go on until she falls. Then: her cry
-- told, she counts as an enemy, her spark spent and one member hurt by its
-- roll (or half of it), she lies dead with no hit points as GENERAL 3 and
-- her death variable set, and no projectile is left in the area.
local WITCH_FALL = {
	seed = 177,
	cry = 'My strongbox! You will pay for that!',
	barWeapon = 27,
	attackCursor = 12,
	frames = 2400,
	enemy = 255,
}

function WITCH_FALL.play()
	local hurt = {}
	for _, name in ipairs(PARTY) do
		hurt[name] = hitPoints(name)
	end
	-- She took the spells cast at her before without turning on anyone.
	local before = creature(WITCH)
	say(string.format('the witch before the blow: allegiance %d, slights %s', before.ea, tostring(before.locals.SLIGHTS)))
	if before.ea == WITCH_FALL.enemy or (before.locals.SLIGHTS or 0) < 1 then
		error('the witch turned on the party before the blow, or never counted a slight', 0)
	end
	local rx, ry = Vastrium_GetObjectPoint(MEMBER)
	Vastrium_SeedRandom(WITCH_FALL.seed)
	-- The quick weapon of the sword in his hand readies the attack: the
	-- attack pointer shows over her.
	selectAlone(MEMBER)
	pressBar(barIndex(function(i) return buttonArray:GetButtonType(i) == WITCH_FALL.barWeapon end), 'the sword')
	Vastrium_HoverMouseOverObject(WITCH)
	waitFor('the attack pointer over the witch', function() return state().cursor == WITCH_FALL.attackCursor end, 30)
	Vastrium_ClickWorldAt(bodyPoint(WITCH))
	say(string.format('Rowan strikes the witch (%d hit points)', hitPoints(WITCH)))
	local sparks, pressed = 0, -100
	local flying = false
	for frame = 1, WITCH_FALL.frames do
		local s = state()
		if not s.clockRunning and frame - pressed > 10 then
			say('the game paused: ' .. plain(((worldMessageBoxText or ''):match('([^\n]*)\n?$')) or ''))
			Vastrium_PressKeyboardButton('space')
			pressed = frame
		end
		local now = magicState().projectiles > 0
		if now and not flying then
			sparks = sparks + 1
		end
		flying = now
		local witch = creature(WITCH)
		if witch ~= nil and not witch.alive and not flying then
			break
		end
		screens.poses.witchCasts(witch)
		coroutine.yield()
	end
	local witch = creature(WITCH)
	if witch == nil or witch.alive then
		error('the witch did not fall', 0)
	end
	-- Her death may pause the game too; the blows end with her.
	pressed = 100
	waitFor('the game to go on after her fall', function()
		local s = state()
		pressed = pressed + 1
		if not s.clockRunning and pressed > 10 then
			Vastrium_PressKeyboardButton('space')
			pressed = 0
		end
		return s.clockRunning and creature(MEMBER).action == 0
	end, WITCH_FALL.frames)
	frames(10)
	local s = state()
	local faults = {}
	say(string.format('the witch fell: hit points %d, allegiance %d, GENERAL %d, roused %s, death variable %s; ' ..
		'%d projectiles flew', witch.hitPoints, witch.ea, witch.general, tostring(witch.locals.ROUSED),
		tostring(s.globals['SPRITE_IS_DEADWITCH']), sparks))
	if not (worldMessageBoxText or ''):find(WITCH_FALL.cry, 1, true) then
		table.insert(faults, 'the witch\'s cry was not told')
	end
	if witch.ea ~= WITCH_FALL.enemy or witch.locals.ROUSED ~= 1 then
		table.insert(faults, string.format('the witch fell with allegiance %d, roused %s', witch.ea,
			tostring(witch.locals.ROUSED)))
	end
	if witch.hitPoints > 0 or witch.general ~= 3 or s.globals['SPRITE_IS_DEADWITCH'] ~= 1 then
		table.insert(faults, 'the witch does not lie dead as the dead do')
	end
	if castable(WITCH, SPARK) ~= 0 then
		table.insert(faults, 'the witch\'s spark is still memorised')
	end
	local victims, lost = {}, 0
	for _, name in ipairs(PARTY) do
		local now = hitPoints(name)
		say(string.format('after the witch\'s fall: %s %d to %d', name, hurt[name], now))
		if now ~= hurt[name] then
			table.insert(victims, name)
			lost = hurt[name] - now
		end
	end
	if #victims ~= 1 or lost < 1 or lost > SPARK_MOST then
		table.insert(faults, string.format('the witch\'s spark hurt %s by %d, not one member by its roll',
			table.concat(victims, ', '), lost))
	else
		say(string.format('the witch\'s spark burnt %s for %d', victims[1], lost))
	end
	noteFaults('the witch\'s fall', faults)
	-- He walks back to where he stood, by the party, for its rest.
	selectAlone(MEMBER)
	Vastrium_ClickWorldAt(rx, ry)
	followWalk(MEMBER, false)
	riverbankCheck('the witch\'s fall')
end

-- The old shrine east of the witch's corner (a table of its own: the
-- chunk's locals are few). Its altar's script wakes once she has fallen:
-- Rowan opens the altar, and the script gives its gifts: the word over his
-- head, 20 gold and 60 experience for the party (shared among the living),
-- a draught in his pack, the shrine's grace on him and a heron beside the
-- shrine; the area keeps the time until which the shrine rests. The grace
-- raises each of its statistics by its amount (a save or to-hit by
-- lowering it) for its ten seconds, and each falls back when it ends.
local SHRINE = {
	x = 750, y = 115, heronX = 750, heronY = 180,
	word = 'The old shrine wakes at your step and blesses you.',
	gold = 20, xp = 60, gift = 'POTN01', seconds = 10,
	-- The grace's opcodes: the statistic each changes, and which way.
	lesser = {
		[6] = {42, 1}, [10] = {41, 1}, [19] = {38, 1}, [49] = {39, 1}, [21] = {25, 1}, [22] = {32, 1},
		[27] = {17, 1}, [28] = {15, 1}, [29] = {16, 1}, [30] = {14, 1}, [31] = {73, 1},
		[33] = {9, -1}, [34] = {10, -1}, [35] = {11, -1}, [36] = {12, -1}, [37] = {13, -1}, [54] = {7, -1},
		[59] = {27, 1}, [90] = {26, 1}, [91] = {28, 1}, [92] = {29, 1}, [167] = {72, 1}, [284] = {166, 1},
		[285] = {167, 1}, [286] = {168, 1}, [288] = {170, 1}, [289] = {171, 1}, [250] = {145, 1},
	},
	-- The ten signs the shrine reads once it has given its gifts (the
	-- first member's hit points, wits, experience and level, the party's
	-- size, its living, gold and draught, the area, the shrine's rest):
	-- an area variable says it saw them all.
	signs = 10,
	-- Then four readings, one a pass, of 30 more signs: where the first
	-- member stands and whose he is, his record, what he carries and the
	-- world around the party; the area variable counts the readings.
	readings = 5, moreSigns = 30,
	-- Then its due: 5 gold and a draught (kept on the altar, beside one
	-- it makes), its tally
	-- (a global made from the count of its gifts), the point it stands on
	-- in an area variable, a greeting over each member who carries a
	-- blade, and the journal's entry of it.
	due = 6, toll = 5, point = 750 * 65536 + 115, greeting = 'The shrine knows the blade you carry.',
	blades = {'Rowan', 'Corin'}, entry = 433,
	-- Then its ward on the first member, for six seconds, with one draught
	-- of the two given up from the altar: the guards' opcodes.
	warded = 7, wardSeconds = 6, settled = 8, heronReach = 96,
	-- Its last reading, once the heron has bowed: a tally in bits, a sum
	-- added once, and the line it tells Rowan through two tokens.
	last = 9, bits = 4, sum = 12, keeps = 'Rowan, the shrine keeps 12 blessings for you.', bonus = 7,
	keepsake = 'BOW01', keepsakeSeconds = 6, arrows = 'ARROW01', arrowSlot = 33, price = 2,
	lent = 'The shrine lends you its keepsake for a few breaths.',
	guards = {142, 169, 296, 267, 101, 83, 102, 206, 204, 205, 197, 198, 199, 202, 203, 207, 200, 201, 223, 226, 227,
		228, 218, 301, 362, 191, 189, 190, 292, 297, 310, 312, 188, 302, 181, 360, 308, 84, 85, 86, 87, 88, 89, 166, 173,
		325, 276, 275, 95, 277, 323, 346, 97, 8, 52, 114, 66, 233, 208},
	-- and at once, among its cures, it marks him warded in a global and a
	-- variable of his own.
	mark = 'WARDED',
}

-- The grace's effects running on the creature.
function SHRINE.graceOf(c)
	local running = {}
	for _, e in ipairs(c.effects) do
		if SHRINE.lesser[e.opcode] ~= nil and not e.equipped and e.timing == RUNNING then
			table.insert(running, e)
		end
	end
	return running
end

-- Faults of each statistic against what it was before the grace plus the
-- contributions of the grace's running effects (each one logged).
function SHRINE.statFaults(c, before, step)
	local want, named = {}, {}
	for id, value in pairs(before) do
		want[id] = value
	end
	for _, e in ipairs(SHRINE.graceOf(c)) do
		local stat, sign = SHRINE.lesser[e.opcode][1], SHRINE.lesser[e.opcode][2]
		want[stat] = want[stat] + sign * e.param1
		table.insert(named, string.format('stat %d %+d from effect %d (%d s left)', stat, sign * e.param1, e.opcode,
			e.secondsLeft))
	end
	say(string.format('the grace after %s: %s%s', step, c.name, #named > 0 and (': ' .. table.concat(named, ', '))
		or ': no effect of it'))
	local faults = {}
	for id, value in pairs(want) do
		if c.stats[id] ~= value then
			table.insert(faults, string.format('%s has statistic %d at %s, not %d (before the grace %d)', c.name, id,
				tostring(c.stats[id]), value, before[id]))
		end
	end
	return faults
end

function SHRINE.countItem(name, item)
	local n = 0
	for _, it in ipairs(magicOf(name).items) do
		if it.name == item then
			n = n + 1
		end
	end
	return n
end

function SHRINE.play()
	local s = state()
	local gold, xp = s.partyGold, {}
	for _, name in ipairs(PARTY) do
		xp[name] = creature(name).xp
	end
	local before = {}
	for id, value in pairs(magicOf(MEMBER).stats) do
		before[id] = value
	end
	local gifts = SHRINE.countItem(MEMBER, SHRINE.gift)
	local rx, ry = Vastrium_GetObjectPoint(MEMBER)
	if s.areaVariables.SHRINE ~= nil and s.areaVariables.SHRINE ~= 0 then
		error('the shrine gave its gifts before anyone was sent into it', 0)
	end
	selectAlone(MEMBER)
	Vastrium_ClickWorldAt(SHRINE.x, SHRINE.y)
	waitFor('the altar to open', onStack('WORLD_CONTAINER'), WALK_FRAMES)
	Vastrium_PressKeyboardButton('escape')
	waitFor('the altar to close', offStack('WORLD_CONTAINER'))
	waitFor('the shrine\'s gifts', function()
		return creature('Heron') ~= nil and state().areaVariables.SHRINERESTS ~= nil
	end, WALK_FRAMES)
	frames(5)
	s = state()
	local faults = {}
	local heron = creature('Heron')
	say(string.format('the shrine: gold %d to %d, Shrine %s, gifts %s, rests until %s; the heron at %d %d',
		gold, s.partyGold, tostring(s.areaVariables.SHRINE), tostring(s.globals.SHRINEGIFTS),
		tostring(s.areaVariables.SHRINERESTS), heron.x, heron.y))
	if s.areaVariables.SHRINE ~= 1 or s.globals.SHRINEGIFTS ~= 1 then
		table.insert(faults, 'the shrine\'s variables are not set once')
	end
	if not (worldMessageBoxText or ''):find(SHRINE.word, 1, true) then
		table.insert(faults, 'the shrine\'s word was not told')
	end
	if s.partyGold ~= gold + SHRINE.gold then
		table.insert(faults, string.format('the party has %d gold, not %d and the shrine\'s %d', s.partyGold, gold,
			SHRINE.gold))
	end
	local gained, least, most = 0, nil, nil
	for _, name in ipairs(PARTY) do
		local c = creature(name)
		local got = c.xp - xp[name]
		gained = gained + got
		if c.alive then
			least, most = math.min(least or got, got), math.max(most or got, got)
		elseif got ~= 0 then
			table.insert(faults, 'the fallen ' .. name .. ' was given experience')
		end
	end
	say(string.format('the shrine\'s experience: %d shared, %d to %d a member', gained, least, most))
	if gained < SHRINE.xp or most - least > 1 then
		table.insert(faults, string.format('the party gained %d experience (%d to %d a member), not the shrine\'s %d ' ..
			'shared', gained, least, most, SHRINE.xp))
	end
	if SHRINE.countItem(MEMBER, SHRINE.gift) ~= gifts + 1 then
		table.insert(faults, 'Rowan was not given the shrine\'s draught')
	end
	if math.abs(heron.x - SHRINE.heronX) > 48 or math.abs(heron.y - SHRINE.heronY) > 48 or heron.ea ~= 128 then
		table.insert(faults, string.format('the heron landed at %d %d (allegiance %d), not by the shrine', heron.x,
			heron.y, heron.ea))
	end
	if (s.areaVariables.SHRINERESTS or 0) <= 0 then
		table.insert(faults, 'the shrine keeps no time to rest until')
	end
	local running = {}
	for _, e in ipairs(SHRINE.graceOf(magicOf(MEMBER))) do
		running[e.opcode] = true
	end
	for opcode in pairs(SHRINE.lesser) do
		if not running[opcode] then
			table.insert(faults, string.format('the grace\'s effect %d is not running on Rowan', opcode))
		end
	end
	for _, text in ipairs(SHRINE.statFaults(magicOf(MEMBER), before, 'the shrine')) do
		table.insert(faults, text)
	end
	-- The signs are read on the shrine's next script passes (one in 16
	-- ticks once its gifts are out), a reading a pass; the check says which
	-- reading was not made.
	for _ = 1, 160 do
		if state().areaVariables.SIGNS == SHRINE.readings then
			break
		end
		frames(1)
	end
	local signs = state().areaVariables.SIGNS
	say(string.format('the shrine read its %d signs in %d readings: %s', SHRINE.signs + SHRINE.moreSigns,
		SHRINE.readings, tostring(signs)))
	if signs ~= SHRINE.readings then
		table.insert(faults, string.format('the shrine made %s of its %d readings of the party', tostring(signs),
			SHRINE.readings))
	end
	-- Its due, on the pass after the readings; the journal's entry is its
	-- last action.
	for _ = 1, 120 do
		if hasValue(state().journal, SHRINE.entry) then
			break
		end
		frames(1)
	end
	s = state()
	local altar = {}
	for _, k in ipairs(s.containers) do
		if k.name == 'Shrine' then
			altar = k.items
		end
	end
	say(string.format('the shrine\'s due: gold %d, Rowan\'s draughts %d, the altar holds %s, tally %s, point %s',
		s.partyGold, SHRINE.countItem(MEMBER, SHRINE.gift), table.concat(altar, ','), tostring(s.globals.SHRINETALLY),
		tostring(s.areaVariables.SHRINEPOINT)))
	if s.partyGold ~= gold + SHRINE.gold - SHRINE.toll then
		table.insert(faults, string.format('the shrine took %d gold, not its due of %d', gold + SHRINE.gold - s.partyGold,
			SHRINE.toll))
	end
	-- The draught taken is the altar's, and the one the shrine makes beside it.
	if SHRINE.countItem(MEMBER, SHRINE.gift) ~= gifts or table.concat(altar, ',') ~= SHRINE.gift .. ',' .. SHRINE.gift then
		table.insert(faults, 'the shrine did not take Rowan\'s draught onto its altar')
	end
	if s.globals.SHRINETALLY ~= 1 or s.areaVariables.SHRINEPOINT ~= SHRINE.point then
		table.insert(faults, 'the shrine keeps no tally of its gifts or no point it stands on')
	end
	local greeted = 0
	for line in (worldMessageBoxText or ''):gmatch('[^\n]+') do
		if line:find(SHRINE.greeting, 1, true) then
			greeted = greeted + 1
		end
	end
	if greeted ~= #SHRINE.blades then
		table.insert(faults, string.format('the shrine greeted %d members, not the %d who carry a blade', greeted,
			#SHRINE.blades))
	end
	if not hasValue(s.journal, SHRINE.entry) then
		table.insert(faults, 'the journal does not tell of the shrine')
	end
	-- The ward: every guard runs on Rowan, one draught is left on the
	-- altar; then every guard wears out with its seconds.
	local function guardsOn()
		local on = {}
		for _, e in ipairs(magicOf(MEMBER).effects) do
			if hasValue(SHRINE.guards, e.opcode) and not e.equipped then
				on[e.opcode] = e.timing == RUNNING
			end
		end
		return on
	end
	waitFor('the shrine\'s ward', function() return next(guardsOn()) ~= nil end, 120)
	frames(2)
	local on, missing = guardsOn(), {}
	for _, opcode in ipairs(SHRINE.guards) do
		if not on[opcode] then
			table.insert(missing, tostring(opcode))
		end
	end
	altar = {}
	for _, k in ipairs(state().containers) do
		if k.name == 'Shrine' then
			altar = k.items
		end
	end
	say(string.format('the shrine\'s ward: %d of its %d guards on Rowan, the altar holds %s',
		#SHRINE.guards - #missing, #SHRINE.guards, table.concat(altar, ',')))
	if #missing > 0 then
		table.insert(faults, 'the ward\'s guards not running on Rowan: ' .. table.concat(missing, ' '))
	end
	if table.concat(altar, ',') ~= SHRINE.gift then
		table.insert(faults, 'the shrine did not give up one of the draughts on its altar')
	end
	if state().globals[SHRINE.mark] ~= 1 or creature(MEMBER).locals[SHRINE.mark] ~= 1 then
		table.insert(faults, 'the ward did not mark Rowan warded in the global and his own variable')
	end
	-- Then it settles: a gold piece for its one gift, the altar cleared,
	-- the heron active again after its still moment, the journal's entry
	-- kept (marked done).
	-- It settles while the ward still runs (the heron bows only once the
	-- ward is gone); its view moves take a moment.
	waitFor('the shrine to settle', function() return state().areaVariables.SIGNS == SHRINE.settled end, 120)
	frames(40)
	for _ = 1, 120 do
		local v, r = state().view, creature(MEMBER)
		if r.x >= v.x and r.x < v.x + v.width and r.y >= v.y and r.y < v.y + v.height then
			break
		end
		frames(1)
	end
	s = state()
	altar = nil
	for _, k in ipairs(s.containers) do
		if k.name == 'Shrine' then
			altar = k.items
		end
	end
	heron = creature('Heron')
	local rowan = creature(MEMBER)
	local heronAway = math.floor(math.sqrt((heron.x - rowan.x) ^ 2 + (heron.y - rowan.y) ^ 2))
	say(string.format('the shrine settled: gold %d, the altar holds %s, the heron %s, preened %s, %d from Rowan',
		s.partyGold, altar and tostring(#altar) or 'nothing (gone)', heron.active and 'active' or 'still',
		tostring(heron.locals.PREEN), heronAway))
	-- The heron, by its own script, preened and then walked over to him.
	if (heron.locals.PREEN or 0) < 2 or heronAway > SHRINE.heronReach then
		table.insert(faults, string.format('the heron preened to %s and stands %d from Rowan, not by him',
			tostring(heron.locals.PREEN), heronAway))
	end
	if s.partyGold ~= gold + SHRINE.gold - SHRINE.toll + 1 then
		table.insert(faults, string.format('the party has %d gold after the shrine settled, not %d', s.partyGold,
			gold + SHRINE.gold - SHRINE.toll + 1))
	end
	if altar == nil or #altar ~= 0 then
		table.insert(faults, 'the shrine\'s altar was not cleared')
	end
	if not heron.active or not hasValue(s.journal, SHRINE.entry) then
		table.insert(faults, 'the heron is still, or the journal lost the shrine\'s entry')
	end
	-- The view the shrine turned on Rowan shows him, and its panels are back.
	local v = s.view
	if rowan.x < v.x or rowan.x >= v.x + v.width or rowan.y < v.y or rowan.y >= v.y + v.height
		or Vastrium_IsMenuOnStack('WORLD_ACTIONBAR') == nil then
		table.insert(faults, string.format('the view %d %d %dx%d the shrine turned does not show Rowan at %d %d, or ' ..
			'the action bar is hidden', v.x, v.y, v.width, v.height, rowan.x, rowan.y))
	end
	if next(guardsOn()) == nil then
		table.insert(faults, 'the ward wore out before the shrine had settled')
	end
	noteFaults('the shrine', faults)
	waitFor('the ward to wear out', function() return next(guardsOn()) == nil end, (SHRINE.wardSeconds + 4) * 30)
	-- Then the heron, by its script, bows to Rowan: its dialog opens with
	-- its one reply, which ends it and keeps the bow in a global.
	waitFor('the heron\'s bow', onStack('WORLD_DIALOG'), WALK_FRAMES)
	waitFor('the reply to the bow', function()
		return type(worldPlayerDialogChoices) == 'table' and #worldPlayerDialogChoices == 1
	end)
	say(string.format('the heron\'s dialog: %s / %s', (plain(worldNPCDialogText or ''):gsub('\n', ' / ')),
		(plain(worldPlayerDialogChoices[1].text):gsub('^%d+: ', ''))))
	local function partyDraughts()
		local n = 0
		for _, name in ipairs(PARTY) do
			for _, g in ipairs(creature(name).gear) do
				if g.name == SHRINE.gift then
					n = n + math.max(g.count, 1)
				end
			end
		end
		return n
	end
	local draughts, keptBefore = partyDraughts(), SHRINE.countItem(MEMBER, SHRINE.keepsake)
	local goldBefore = state().partyGold
	-- What the keepsake's arrows would replace in his last pack slot.
	local function inArrowSlot()
		for _, it in ipairs(magicOf(MEMBER).items) do
			if it.slot == SHRINE.arrowSlot then
				return it.name
			end
		end
		return nil
	end
	if inArrowSlot() ~= nil then
		error('Rowan\'s last pack slot holds ' .. inArrowSlot() .. ', which the keepsake\'s arrows would replace', 0)
	end
	local lastXp = {}
	for _, name in ipairs(PARTY) do
		lastXp[name] = creature(name).xp
	end
	Vastrium_SelectDialogueOption(1)
	waitFor('the heron\'s dialog to end', offStack('WORLD_DIALOG'))
	waitFor('the action bar', onStack('WORLD_ACTIONBAR'))
	waitFor('the bow kept', function() return state().globals.HERONBOWED == 1 end)
	-- Bowed back to, the heron leaves the bank by its script; the shrine
	-- makes its last reading.
	waitFor('the shrine\'s last reading', function() return state().areaVariables.SIGNS == SHRINE.last end, 120)
	-- Its keepsake: a bow in Rowan's pack while the spell lasts (he
	-- carried none before).
	local function keepsakes()
		return SHRINE.countItem(MEMBER, SHRINE.keepsake)
	end
	if keptBefore ~= 0 then
		error('Rowan carried a bow before the shrine lent him one', 0)
	end
	waitFor('the shrine\'s keepsake in Rowan\'s pack', function()
		return keepsakes() == 1 and inArrowSlot() == SHRINE.arrows
	end, 120)
	frames(2)
	say(string.format('the shrine\'s keepsake: Rowan holds %d %s and %s in slot %d; gold %d to %d', keepsakes(),
		SHRINE.keepsake, tostring(inArrowSlot()), SHRINE.arrowSlot, goldBefore, state().partyGold))
	if state().partyGold ~= goldBefore - SHRINE.price or not (worldMessageBoxText or ''):find(SHRINE.lent, 1, true) then
		error(string.format('the keepsake took the party\'s gold from %d to %d, not %d less, or its word was not told',
			goldBefore, state().partyGold, SHRINE.price), 0)
	end
	waitFor('the heron to leave the bank', function() return creature('Heron') == nil end, WALK_FRAMES)
	frames(5)
	s = state()
	faults = {}
	say(string.format('the shrine\'s last reading: bits %s, sum %s (once %s); the heron %s, the party\'s draughts %d to %d',
		tostring(s.globals.SHRINEBITS), tostring(s.globals.SHRINESUM), tostring(s.globals.SHRINEONCE),
		creature('Heron') == nil and 'gone' or 'still here', draughts, partyDraughts()))
	-- The heron gave two draughts before it left: one to Rowan, one to
	-- whoever of the party had room.
	if partyDraughts() ~= draughts + 2 then
		table.insert(faults, string.format('the party holds %d draughts after the heron\'s gifts, not %d',
			partyDraughts(), draughts + 2))
	end
	if s.globals.SHRINEBITS ~= SHRINE.bits or s.globals.SHRINESUM ~= SHRINE.sum or s.globals.SHRINEONCE ~= 1 then
		table.insert(faults, string.format('the shrine kept bits %s and sum %s (once %s), not %d and %d once',
			tostring(s.globals.SHRINEBITS), tostring(s.globals.SHRINESUM), tostring(s.globals.SHRINEONCE),
			SHRINE.bits, SHRINE.sum))
	end
	if not (worldMessageBoxText or ''):find(SHRINE.keeps, 1, true) then
		table.insert(faults, 'the shrine did not tell Rowan what it keeps: ' .. SHRINE.keeps)
	end
	-- The sum shared out as experience, seven more for Rowan; where he
	-- stands kept as x * 65536 + y.
	local gained, rowanGained = 0, creature(MEMBER).xp - lastXp[MEMBER]
	for _, name in ipairs(PARTY) do
		gained = gained + creature(name).xp - lastXp[name]
	end
	local r = creature(MEMBER)
	say(string.format('the shrine\'s last experience: %d for the party, %d of it Rowan\'s; his place kept as %s',
		gained, rowanGained, tostring(s.globals.ROWANPOINT)))
	if gained ~= SHRINE.sum + SHRINE.bonus or rowanGained < SHRINE.bonus + math.floor(SHRINE.sum / #PARTY) then
		table.insert(faults, string.format('the party gained %d experience, Rowan %d, not %d and at least %d', gained,
			rowanGained, SHRINE.sum + SHRINE.bonus, SHRINE.bonus + math.floor(SHRINE.sum / #PARTY)))
	end
	if s.globals.ROWANPOINT ~= r.x * 65536 + r.y then
		table.insert(faults, string.format('the shrine kept Rowan\'s place as %s, not at %d %d', tostring(s.globals.ROWANPOINT),
			r.x, r.y))
	end
	messageFaults(faults)
	noteFaults('the shrine\'s last reading', faults)
	waitFor('the keepsake taken back', function() return keepsakes() == 0 and inArrowSlot() == nil end,
		(SHRINE.keepsakeSeconds + 4) * 30)
	say('the shrine\'s keepsake taken back from Rowan')
	-- He walks back to where he stood, away from the altar (a click on him
	-- there would find the altar).
	selectAlone(MEMBER)
	Vastrium_ClickWorldAt(rx, ry)
	followWalk(MEMBER, false)
	riverbankCheck('the shrine')
	waitFor('the grace to end', function() return #SHRINE.graceOf(magicOf(MEMBER)) == 0 end,
		(SHRINE.seconds + 6) * 30)
	frames(5)
	noteFaults('the grace\'s end', SHRINE.statFaults(magicOf(MEMBER), before, 'the grace\'s end'))
	riverbankCheck('the grace\'s end')
end

-- What a save must keep: each creature's hit points, state, icons,
-- spells, charges and effects with their time.
local function magicRecord()
	local record = {}
	for _, c in ipairs(magicState().creatures) do
		local parts = {c.hitPoints, c.maxHitPoints, c.state, table.concat(c.icons, ',')}
		for _, copy in ipairs(c.memorized) do
			table.insert(parts, copy.name .. (copy.castable and '+' or '-'))
		end
		for _, it in ipairs(c.items) do
			table.insert(parts, it.name .. ':' .. it.charges)
		end
		for _, e in ipairs(c.effects) do
			table.insert(parts, string.format('%d/%d/%d/%s', e.opcode, e.param1, e.param2, e.equipped and 'worn' or
				(e.timing == RUNNING and 'running' or tostring(e.timing))))
		end
		record[c.name] = {text = table.concat(parts, ' '), effects = c.effects}
	end
	local traps = {}
	for _, t in ipairs(magicState().traps) do
		table.insert(traps, string.format('%s:%s:%s', t.name, t.trapped and 'armed' or 'unarmed',
			t.detected and 'found' or 'unfound'))
	end
	record.traps = {text = table.concat(traps, ' '), effects = {}}
	return record
end

-- The rest heals by the rest rules (one hit point a member a night, or
-- fully when the party heals on rest) and gives the spells back; Rowan is
-- blessed again, and a quick save and load keep everything.
local function magicRestAndReload()
	local hurt = {}
	for _, c in ipairs(magicState().creatures) do
		hurt[c.name] = {c.hitPoints, c.maxHitPoints}
	end
	local touches = 0
	for _, name in ipairs(PARTY) do
		touches = touches + castable(name, MENDING)
	end
	Vastrium_PressKeyboardButton(REST_KEY)
	waitFor('the spells after the rest', function()
		return castable(OTHER, SPARK) == 1 and Vastrium_GetPlayingMovie() == nil
	end)
	frames(10)
	local heals = gameOptions.m_bRestHealParty ~= 0
	-- Beside the night's hit point, a priest's memorised healing touch heals
	-- a hurt member on the rest, each copy by its 1d6 + 4.
	local spellHealing = 0
	for _, name in ipairs(PARTY) do
		local was, most = hurt[name][1], hurt[name][2]
		local now = hitPoints(name)
		say(string.format('rested: %s %d to %d of %d', name, was, now, most))
		local expected = heals and most or math.min(most, was + 1)
		local byTouch = now - expected
		if now ~= expected and (byTouch < 0 or (now < most and byTouch < MENDING_LEAST)) then
			error(string.format('the rest healed %s from %d to %d, not %d', name, was, now, expected), 0)
		end
		spellHealing = spellHealing + byTouch
	end
	if spellHealing > touches * MENDING_MOST then
		error(string.format('the rest healed %d beyond the night\'s, more than %d healing touches give', spellHealing,
			touches), 0)
	end
	riverbankCheck('the rest on the riverbank')
	local rx, ry = bodyPoint(MEMBER)
	castFromBar(OTHER, BLESSING, rx, ry)
	waitFor('the blessing', function() return strengthEffects(MEMBER) == 1 end, FLIGHT_FRAMES)
	frames(10)
	local saved = magicRecord()
	local positionsSaved = positions()
	local sx, sy = positionsSaved[MEMBER][1], positionsSaved[MEMBER][2]
	Vastrium_PressKeyboardButton(SAVE_KEY)
	frames(10)
	selectAlone(MEMBER)
	Vastrium_ClickWorldAt(sx - 60, sy)
	waitFor('Rowan to walk away', function()
		local x, y = memberPoint()
		return x ~= nil and (x ~= sx or y ~= sy)
	end)
	Vastrium_PressKeyboardButton(LOAD_KEY)
	waitForLoad(sx, sy)
	local faults = {}
	local loaded = magicRecord()
	for name, was in pairs(saved) do
		local now = loaded[name]
		if now == nil or now.text ~= was.text then
			table.insert(faults, string.format('%s was saved as [%s] and loads as [%s]', name, was.text,
				now and now.text or 'nothing'))
		else
			for i, e in ipairs(was.effects) do
				if e.secondsLeft >= 0 and math.abs(now.effects[i].secondsLeft - e.secondsLeft) > 1 then
					table.insert(faults, string.format('%s\'s effect %d had %d s left and loads with %d', name,
						e.opcode, e.secondsLeft, now.effects[i].secondsLeft))
				end
			end
		end
	end
	noteFaults('the magic\'s save and load', faults)
	if #faults == 0 then
		say('the spells, charges, effects and hit points are as they were saved')
	end
	riverbankCheck('the magic\'s load')
end

-- The short play of the magic alone ("Cucumber Magic" 1 in the program
-- options): a new game, the rest with its dream, the party moved to the
-- riverbank through the console's move, the priest book and the rest, and
-- the blessing with its end.
function magicAlone()
	logoMovie()
	startMenu()
	newGame()
	movieAndDream()
	Vastrium_PressKeyboardButton('a')
	waitFor('the whole party selected', function() return #state().selected == #PARTY end)
	C:MoveToArea('AR0200')
	waitFor('the party in the riverbank', function()
		local s = Vastrium_GetGameState()
		return s ~= nil and s.hasArea and s.areaName == 'AR0200' and #s.areaCreatures == #PARTY + #HOSTILES + #RIVERBANK_CREATURES
	end, WALK_FRAMES)
	frames(30)
	say('moved to the riverbank for the magic alone')
	-- Rowan stands apart, where a click finds him alone, on explored
	-- ground out of the raiders' sight.
	selectAlone(MEMBER)
	Vastrium_ClickWorldAt(200, 150)
	followWalk(MEMBER, false)
	memorizeAndRest({PRIEST_SPELLS[1]})
	magicBlessing()
	quit()
end

function magic()
	memorizeAndRest(MAGIC_SPELLS)
	magicMissile()
	magicBurst()
	magicHold()
	magicBlessing()
	magicItems()
	MOTES.play()
	MOTES.rimePlay()
	magicRing()
	TRAPS.search()
	TRAPS.strongboxOpened()
	WITCH_FALL.play()
	SHRINE.play()
	magicRestAndReload()
end

end

-- The animals east of the wall (in sight once Rowan stands beyond the
-- doorway): the birds, pictured twice a few frames apart as they fly, the
-- horse by the chest, the dog, the ox and the stag.
local function villageAnimals()
	waitFor('the birds to fly', function()
		local lark, swift = creature('Lark'), creature('Swift')
		return lark ~= nil and swift ~= nil and lark.body.sequence == 10 and swift.body.sequence == 10
	end, WALK_FRAMES)
	bodiesShown('animals')
	frames(3)
	bodiesShown('animals on')
end

-- Deaths by the debug kill key (blows and a death on the creature under
-- the pointer), after a quick save. A member's body falls and, once it
-- lies still, leaves the area; he keeps his party slot at 0 hit points.
-- The cow's body bursts into the pieces of the chunk animation. The
-- protagonist dies last: his body stays, with what he carried in a pile
-- at its feet, and with the party gone the death screen comes
-- (screenshot), whose "Load" brings the quick save back with everyone
-- where the save found them.
local function killByKey(name)
	Vastrium_HoverMouseOverObject(name)
	frames(2)
	Vastrium_PressKeyWithCtrl('y')
	waitFor(name .. ' to die', function()
		local c = creature(name)
		return c == nil or not c.alive
	end)
end

local function partyEntry(s, name)
	for _, m in ipairs(s.party) do
		if m.name == name then
			return m
		end
	end
	return nil
end

-- The items of the ground pile on the point's search cell, or nil.
local function pileItems(s, x, y)
	for _, k in ipairs(s.containers) do
		if k.pile and math.floor(k.x / 16) == math.floor(x / 16) and math.floor(k.y / 12) == math.floor(y / 12) then
			return table.concat(k.items, ',')
		end
	end
	return nil
end

-- The party's poses (a block of its own), after the quick save before the
-- deaths. A member who stands clear of every other body is pictured in
-- his paper doll's hit, sleep and getting-up sequences, each laid on him
-- through the console by the sample's spells known only by their numbers
-- (the sting's one point of damage, the drowse's few seconds of sleep,
-- after which the wake-up the sleep left gets him up), and then falling by
-- the debug kill key with the others. A short sequence may end on the
-- frame drawn: the picture is named for the pose only when the state read
-- right after it still shows him in it; a miss is named for its try and
-- the pose laid on him again. Then the smoke bolt's numbered copy, cast by
-- him at the member farthest from him, leaves its trail of translucent
-- puffs (temporary bodies of the effect kind) over the ground: the ground
-- is pictured before the cast and again with the puffs over it, each
-- puff's point logged. The end-to-end test reads his badges and the
-- puffs' pixels.
do
	local CANDIDATES = {'Tamsin', 'Corin', 'Dalla', 'Edda'}
	local STING, DROWSE, SMOKE = 2971, 2972, 2973
	local SEQ_HIT, SEQ_DIE, SEQ_AWAKE, SEQ_SLEEP, SEQ_LYING = 4, 5, 1, 16, 9
	local poses = {}
	screens.poses = poses

	-- The line typed into the console and run with Return, once it has
	-- closed (the record's play runs its lines through it too).
	local function console(line)
		Vastrium_PressKeyWithCtrl('space')
		waitFor('the console for ' .. line, onStack('cheatConsole'))
		Vastrium_EnterEdit(line, 'luaEdit')
		Vastrium_PressKeyboardButton('return')
		waitFor('the console to close after ' .. line, offStack('cheatConsole'))
	end
	screens.console = console

	-- No other body within a body's width and height of his, on screen.
	local function standsClear(s, name)
		local me = byName(s)[name] and byName(s)[name][1]
		if me == nil or not me.alive then
			return false
		end
		local wx, wy = Vastrium_WorldToWindow(me.x, me.y)
		if wx == nil or wx < 60 or wx > 900 or wy < 120 or wy > 660 then
			return false
		end
		for _, c in ipairs(s.areaCreatures) do
			local ox, oy = Vastrium_WorldToWindow(c.x, c.y)
			if c.name ~= name and ox ~= nil and math.abs(ox - wx) <= 48 and math.abs(oy - wy) <= 84 then
				return false
			end
		end
		return true
	end

	-- His entry (while he lies down, the state may list him on his way
	-- between two lists as well).
	local function him()
		local found = byName(state())[poses.member]
		return found and found[1]
	end

	local function spellOn(number, slot)
		console(string.format('C:Eval(\'ApplySpell(Myself,%d)\', %d)', number, slot))
	end

	-- The picture "bodies <what>" of the member in the sequence, laid on him
	-- by lay(try) and waited for.
	local function pose(what, sequence, lay, limit)
		for try = 1, 4 do
			lay(try)
			waitFor(string.format('%s in sequence %d', poses.member, sequence), function()
				local me = him()
				return me ~= nil and me.body.sequence == sequence
			end, limit)
			Vastrium_TakeScreenshot()
			coroutine.yield()
			local s = state()
			local me = byName(s)[poses.member][1]
			local name = me.body.sequence == sequence and what or string.format('%s, missed %d', what, try)
			for _, c in ipairs(s.areaCreatures) do
				bodyLine(name, c)
			end
			say('screenshot requested: bodies ' .. name)
			if name == what then
				say(string.format('pose %s: %s in sequence %d frame %d, direction %d', what, poses.member,
					me.body.sequence, me.body.frame, me.body.direction))
				return me
			end
		end
		error(string.format('%s was never pictured in sequence %d', poses.member, sequence), 0)
	end

	function poses.before()
		for _, name in ipairs(CANDIDATES) do
			Vastrium_LookAtObjectInWorld(name)
			frames(3)
			if standsClear(state(), name) then
				poses.member = name
				break
			end
		end
		if poses.member == nil then
			error('no member stands clear of the others for his poses', 0)
		end
		local member = poses.member
		local slot = creature(member).partySlot
		say('the poses of ' .. member)
		pose('a member hit', SEQ_HIT, function() spellOn(STING, slot) end)
		pose('a member asleep', SEQ_SLEEP, function() spellOn(DROWSE, slot) end)
		-- Asleep his body lies: it draws before every standing one.
		pose('a member getting up', SEQ_AWAKE, function(try)
			if try > 1 then
				spellOn(DROWSE, slot)
				waitFor(member .. ' asleep again', function() return him() ~= nil and him().body.sequence == SEQ_SLEEP end)
			end
		end, 30 * 8)
		waitFor(member .. ' to stand', function() return creature(member) ~= nil and creature(member).body.sequence == 7 end)
		poses.smoke()
	end

	-- Whether a point inside the area lies far from every body but his.
	local function farFromOthers(s, me, px, py)
		if px <= 40 or py <= 40 or px >= s.areaWidth - 40 or py >= s.areaHeight - 40 then
			return false
		end
		for _, c in ipairs(s.areaCreatures) do
			if c.name ~= me.name and math.abs(c.x - px) <= 110 and math.abs(c.y - py) <= 90 then
				return false
			end
		end
		return true
	end

	-- A point of open ground near him, in rings of growing size.
	local function openGround(s, me)
		for ring = 2, 6 do
			for _, d in ipairs({{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}}) do
				local px, py = me.x + d[1] * 40 * ring, me.y + d[2] * 30 * ring
				if farFromOthers(s, me, px, py) then
					return px, py
				end
			end
		end
		error('no open ground near ' .. me.name .. ' for the smoke bolt', 0)
	end

	-- The smoke bolt from him, once he has walked out onto open ground, to
	-- the member farthest from him.
	function poses.smoke()
		Vastrium_ClickObjectInWorld(poses.member)
		frames(3)
		Vastrium_ClickWorldAt(openGround(state(), creature(poses.member)))
		followWalk(poses.member, false)
		Vastrium_LookAtObjectInWorld(poses.member)
		frames(3)
		local s = state()
		local me = creature(poses.member)
		local far, farthest = nil, -1
		for _, c in ipairs(s.areaCreatures) do
			local d = (c.x - me.x) ^ 2 + (c.y - me.y) ^ 2
			if c.partySlot ~= -1 and c.name ~= poses.member and d > farthest then
				far, farthest = c, d
			end
		end
		bodiesShown('smoke before')
		console(string.format('C:Eval(\'ReallyForceSpell(Player%d,%d)\', %d)', far.partySlot + 1, SMOKE, me.partySlot))
		-- The picture once the trail reaches half way: it lies over the
		-- open ground between them.
		local way = math.sqrt(farthest)
		waitFor('the smoke bolt\'s trail half way', function()
			for _, t in ipairs(state().temporals) do
				if t.moving and math.sqrt((t.x - me.x) ^ 2 + (t.y - me.y) ^ 2) >= way * 0.5 then
					return true
				end
			end
			return false
		end)
		s = bodiesShown('smoke in flight')
		-- The bolt flies at its puffs' height (other projectiles the state
		-- lists lie nowhere near).
		for _, at in ipairs(s.projectilePoints) do
			local wx, wy = Vastrium_WorldToWindow(at.x, at.y + (s.temporals[1] and s.temporals[1].height or 0))
			say(string.format('the smoke bolt at %d %d, window %d %d', at.x, at.y, wx or -1, wy or -1))
		end
		for _, t in ipairs(s.temporals) do
			local wx, wy = Vastrium_WorldToWindow(t.x, t.y + t.height)
			say(string.format('puff %04x at %d %d height %d, window %d %d: duration %d fade %d %s', t.id, t.x, t.y,
				t.height, wx or -1, wy or -1, t.duration, t.fadeStart, t.moving and 'moving' or 'still'))
		end
		say(string.format('the smoke bolt from %s at %s left %d puffs', poses.member, far.name, #s.temporals))
		waitFor('the puffs to run out', function() return #state().temporals == 0 end)
	end

	-- Pictures of him frame by frame, each named by the state it shows
	-- (the state read right after a picture is the one drawn), till one
	-- shows shown(body): that one is "bodies <what>", however short the
	-- frame's time (the fall's last frame shows for one update). passed(body)
	-- tells it went by unseen.
	local function caught(what, shown, passed)
		for try = 1, 60 do
			Vastrium_TakeScreenshot()
			coroutine.yield()
			local s = state()
			local me = byName(s)[poses.member] and byName(s)[poses.member][1]
			if me == nil or passed(me.body) then
				error(string.format('%s went by unseen: %s', what, me and ('sequence ' .. me.body.sequence) or 'gone'), 0)
			end
			local name = shown(me.body) and what or string.format('%s, not yet %d', what, try)
			for _, c in ipairs(s.areaCreatures) do
				bodyLine(name, c)
			end
			say('screenshot requested: bodies ' .. name)
			if name == what then
				say(string.format('pose %s: %s in sequence %d cycle %d frame %d', what, poses.member, me.body.sequence,
					me.body.cycle, me.body.frame))
				return
			end
		end
		error(what .. ' was never pictured', 0)
	end

	-- The hedge witch, a layered spell-caster, pictured once in her cast
	-- (the cast's own group of her second file) when the state read after
	-- the picture still shows it.
	function poses.witchCasts(witch)
		if poses.witchCast or witch == nil or witch.body.sequence ~= 2 then
			return
		end
		Vastrium_TakeScreenshot()
		coroutine.yield()
		local s = state()
		local her = byName(s)[witch.name]
		poses.witchCast = her ~= nil and her[1].body.sequence == 2
		local name = poses.witchCast and 'the witch casts' or 'the witch casts, missed'
		for _, c in ipairs(s.areaCreatures) do
			bodyLine(name, c)
		end
		say('screenshot requested: bodies ' .. name)
	end

	-- His fall, once the kill key has struck him (the pointer off him
	-- first): falling, on the fall's last frame, and lying on the ground
	-- before his body leaves the area.
	function poses.fall(name)
		if name ~= poses.member then
			return
		end
		Vastrium_HoverMouseOver(creature(MEMBER).x, creature(MEMBER).y - 200)
		pose('a member falls', SEQ_DIE, function(try)
			if try > 1 then
				error(name .. '\'s fall was not pictured', 0)
			end
		end)
		caught('a member on the last frame of the fall', function(b) return b.sequence == SEQ_DIE and b.lastFrame end,
			function(b) return b.sequence ~= SEQ_DIE end)
		caught('a member lying', function(b) return b.sequence == SEQ_LYING end,
			function(b) return b.sequence ~= SEQ_DIE and b.sequence ~= SEQ_LYING end)
	end
end

local function partyDeath()
	local saved = positions()
	local sx, sy = saved[MEMBER][1], saved[MEMBER][2]
	Vastrium_PressKeyboardButton(SAVE_KEY)
	frames(10)
	say('quick save before the deaths')
	screens.poses.before()
	local slots = state().partySlots

	killByKey('Bryn')
	waitFor('Bryn\'s body to leave the area', function() return creature('Bryn') == nil end)
	local s = state()
	local bryn = partyEntry(s, 'Bryn')
	say(string.format('Bryn dead: slot %d holds him %s, alive %s, in an area %s, hit points %d of %d',
		2, tostring(s.partySlots[3] == slots[3]), tostring(bryn.alive), tostring(bryn.inArea), bryn.hitPoints,
		bryn.maxHitPoints))

	local cow = creature('Cow')
	killByKey('Cow')
	frames(5)
	local body = creature('Cow')
	say(string.format('the cow\'s body: animation %04x, now %04x, still in the area %s', cow.body.id,
		body and body.body.id or 0, tostring(body ~= nil)))
	screenshot('the dead cow')

	for _, name in ipairs({'Tamsin', 'Corin', 'Dalla', 'Edda'}) do
		killByKey(name)
		screens.poses.fall(name)
	end
	local rowan = creature(MEMBER)
	local rx, ry = rowan.x, rowan.y
	killByKey(MEMBER)
	frames(5)
	say(string.format('Rowan\'s body lies in the area %s with %s at its feet', tostring(creature(MEMBER) ~= nil),
		pileItems(state(), rx, ry) or 'nothing'))
	waitFor('the death screen', onStack('WORLD_DEATH'))
	say('death screen up')
	screenshot('the death screen')
	click('deathLoad')
	waitFor('the load list', onStack('LOAD'))
	local file
	for _, entry in ipairs(gameSaves.files) do
		if entry.fileName == 'Quick-Save' then
			file = entry.fileName
		end
	end
	if file == nil then
		error('no quick save in the load list after the party\'s death', 0)
	end
	loadScreen:LoadGame(file)
	waitForLoad(sx, sy)
	say('the quick save loaded from the death screen')
	samePositions(saved, 'the load after the party\'s death')
	check('the load after the party\'s death')
end

-- The riverbank's animals once the party has arrived: the birds, pictured
-- twice a few frames apart as they fly, and the beast.
local function riverbankAnimals()
	waitFor('the riverbank\'s birds to fly', function()
		local gull, tern = creature('Gull'), creature('Tern')
		return gull ~= nil and tern ~= nil and gull.body.sequence == 10 and tern.body.sequence == 10
	end, WALK_FRAMES)
	bodiesShown('on the riverbank')
	frames(3)
	bodiesShown('on the riverbank on')
end

-- The console's commands and cheats typed into the console (opened with
-- Ctrl + Space, each line run with Return) and the debug keys pressed with
-- Ctrl, on the riverbank once its magic is over. Each line's answer in the
-- message log and what it changed in the game are checked, then the whole
-- riverbank: the party, the hostiles and the animals as they stood. The
-- chapter card (the console's CreateEngine(1), screenshot) and the text
-- screen (Ctrl + C) open over the world and close back into it. The names
-- live in the scenario's screens table: the chunk may hold only so many
-- locals.
do
	local play = {}

	-- The line typed and run with Return: the console closes, and the
	-- message log's new text is returned. A line whose answer is longer
	-- than the log keeps is not looked for there.
	function play.run(line, long)
		local before = plain(worldMessageBoxText or '')
		Vastrium_PressKeyWithCtrl('space')
		waitFor('the console for ' .. line, onStack('cheatConsole'))
		Vastrium_EnterEdit(line, 'luaEdit')
		Vastrium_PressKeyboardButton('return')
		waitFor('the console to close after ' .. line, offStack('cheatConsole'))
		frames(2)
		local after = plain(worldMessageBoxText or '')
		if not long and not after:find(line, 1, true) then
			error('the console line is not echoed: ' .. line, 0)
		end
		return after:sub(1, #before) == before and after:sub(#before + 1) or after
	end

	local function packCount(name)
		local n = 0
		for _, c in ipairs(state().areaCreatures) do
			if c.partySlot ~= -1 then
				for _, item in ipairs(c.items) do
					if item:upper() == name:upper() then
						n = n + 1
					end
				end
			end
		end
		return n
	end

	local function missing(name)
		return 'Error File ' .. name .. ' does not exist'
	end

	-- Each case: the line, and what must hold after it given the state
	-- before it and the log's new text (nil, or a fault).
	local CASES = {
		{'C:SetGlobal("consoleSeen", "GLOBAL", 7)', function(_, s)
			return s.globals.CONSOLESEEN ~= 7 and 'CONSOLESEEN is ' .. tostring(s.globals.CONSOLESEEN) end},
		{'C:GetGlobal("consoleSeen", "global")', function(_, _, text)
			return not text:find('Global: CONSOLESEEN GLOBAL set to 7', 1, true) and 'no answer for CONSOLESEEN' end},
		{'C:SetGlobal("consoleMark", "AR0200", 3)', function(_, s)
			return s.areaVariables.CONSOLEMARK ~= 3 and 'the riverbank\'s CONSOLEMARK is ' ..
				tostring(s.areaVariables.CONSOLEMARK) end},
		{'C:GetGlobal("consoleMark", "AR0200")', function(_, _, text)
			return not text:find('Global: CONSOLEMARK AR0200 set to 3', 1, true) and 'no answer for CONSOLEMARK' end},
		{'C:GetGlobal("consoleMark", "AR0100")', function(_, _, text)
			return (not text:find('Global: CONSOLEMARK AR0100', 1, true) or text:find('set to', 1, true)) and
				'the village, not loaded, has a CONSOLEMARK' end},
		{'C:CreateItem("potn01", 2)', function(b)
			return packCount('potn01') ~= b.potions + 1 and 'the party carries ' .. packCount('potn01') ..
				' draughts, not ' .. (b.potions + 1) end},
		{'C:CreateItem("NOITEM")', function(_, _, text)
			return not text:find(missing('NOITEM'), 1, true) and 'no missing-file line for NOITEM' end},
		{'CLUACheats:new():FirstAid()', function(_, _, text)
			for _, name in ipairs({'potn08', 'potn20', 'scrlpet'}) do
				if not text:find(missing(name), 1, true) then
					return 'no missing-file line for ' .. name
				end
			end
		end},
		{'CLUACheats:new():Aurum()', function(b, s)
			return s.partyGold ~= b.partyGold + 500 and 'the gold went from ' .. b.partyGold .. ' to ' .. s.partyGold end},
		{'CLUACheats:new():ZherroAttacks()', function(_, _, text)
			return not text:find(missing('zherratt'), 1, true) and 'no missing-file line for zherratt' end},
		{'CLUACheats:new():CriticalItems()', function(_, _, text)
			return not text:find(missing('misc78'), 1, true) and 'no missing-file line for misc78' end},
		{'C:MoveToArea("NOAREA")', function(_, s, text)
			return (not text:find(missing('NOAREA'), 1, true) or s.areaName ~= 'AR0200') and
				'the move to a missing area did not stay with its missing-file line' end},
		{'C:AddSpell("NOSPELL", 0)', function(_, _, text)
			return not text:find(missing('NOSPELL'), 1, true) and 'no missing-file line for NOSPELL' end},
		{'C:StartStore("NOSTORE")', function(_, _, text)
			return not text:find(missing('NOSTORE'), 1, true) and 'no missing-file line for NOSTORE' end},
		{'C:Eval(\'SetGlobal("consoleEval", "GLOBAL", 5)\', 0)', function()
			waitFor('the evaluated action', function() return state().globals.CONSOLEEVAL == 5 end)
		end},
		{'C:Eval("Wait", 0)', function(_, _, text)
			return not text:find('Action Errors:', 1, true) and 'no action errors for an action without brackets' end},
		{'C:Exec("automation/consoleexec.lua")', function()
			return consoleExecRuns ~= 1 and 'the executed file ran ' .. tostring(consoleExecRuns) .. ' times' end},
		{'C:StrrefOn()', function()
			return not Vastrium_FetchString(10):find('10', 1, true) and 'the strref switch shows no number: ' ..
				Vastrium_FetchString(10) end},
		{'C:StrrefOff()', function()
			return Vastrium_FetchString(10) ~= 'Done' and 'the strref switch left ' .. Vastrium_FetchString(10) end},
		{'C:SetWaterAlpha(300)'},
		{'C:AdvanceRealTime(30)'},
		{'C:LogMessages()'},
		{'C:LogSet("console")'},
		{'C:LogMessages(0)'},
		{'C:PickDialog({1, 2})'},
		{'C:PlaySound("cowmoo")'},
		{'C:SetWeather(0)'},
		{'C:ExploreArea()'},
		{'CLUACheats:new():ExploreArea()'},
		{'C:CreateEngine(5)', function(_, s)
			return s.areaName ~= 'AR0200' and 'CreateEngine(5) left the world' end},
		{'C:EnableCheatKeys()'},
	}

	-- The experience the console sets goes to the selection: Rowan alone,
	-- ten points up.
	function play.experience()
		Vastrium_ClickObjectInWorld(MEMBER)
		frames(3)
		local before = creature(MEMBER).xp
		play.run(string.format('C:SetCurrentXP(%d)', before + 10))
		say(string.format('console experience: %s from %d to %d', MEMBER, before, creature(MEMBER).xp))
		if creature(MEMBER).xp ~= before + 10 then
			return {string.format('%s has %d experience, not %d', MEMBER, creature(MEMBER).xp, before + 10)}
		end
		return {}
	end

	local function before()
		local s = state()
		return {partyGold = s.partyGold, potions = packCount('potn01')}
	end

	function play.commands()
		local faults = {}
		for _, case in ipairs(CASES) do
			local b = before()
			local text = play.run(case[1])
			local fault = case[2] and case[2](b, state(), text)
			say(string.format('console: %s -> %s', case[1], (text:gsub('\n+', ' / '))))
			if fault then
				table.insert(faults, case[1] .. ': ' .. fault)
			end
		end
		return faults
	end

	-- The chapter screen over the world, opened by the line or key, shown
	-- (screenshot), its text started again and closed by "Done": the
	-- world comes back with its action bar.
	function play.chapter(what, open, paragraph)
		open()
		waitFor(what, onStack('CHAPTER'))
		waitFor(what .. '\'s text', function() return (text_CHAPTERSCROLL or ''):find(paragraph, 1, true) ~= nil end)
		say(string.format('%s shown: background %d: %s', what, chapterBackgroundNumber,
			(text_CHAPTERSCROLL:gsub('\n+', ' / '))))
		screenshot(what)
		click('chapterReplay')
		frames(2)
		if text_CHAPTERSCROLL_auto ~= 1 then
			error(what .. ': "Again" did not start the text over', 0)
		end
		click('chapterDone')
		waitFor(what .. ' to close', offStack('CHAPTER'))
		waitFor('the action bar after ' .. what, onStack('WORLD_ACTIONBAR'))
		say(what .. ' closed')
	end

	-- Debug keys that report in the message log: the key and a text its
	-- line holds. Pressed twice, the toggles end as they began.
	local REPORTS = {
		{'g', 'The Following Areas are Loaded'},
		{'s', 'Sequence Ready'},
		{'i', 'sp'},
	}
	local TOGGLES = {'4', '8', 'u'}

	function play.keys()
		local faults = {}
		Vastrium_HoverMouseOverObject(MEMBER)
		frames(2)
		local hovered = state()
		for _, entry in ipairs(REPORTS) do
			local before = plain(worldMessageBoxText or '')
			Vastrium_PressKeyWithCtrl(entry[1])
			frames(2)
			local text = plain(worldMessageBoxText or ''):sub(#before + 1)
			say(string.format('debug key %s: %s', entry[1], (text:gsub('\n+', ' / '))))
			if not text:lower():find(entry[2]:lower(), 1, true) then
				table.insert(faults, string.format('Ctrl + %s showed "%s", not "%s"', entry[1], text, entry[2]))
			end
		end
		-- The creature under the pointer: its body's files and frame, then
		-- the heal key's effect (of heal mode 3, which restores nothing):
		-- its hit points neither fall nor pass their maximum.
		local before = plain(worldMessageBoxText or '')
		local hurt = creature(MEMBER).hitPoints
		Vastrium_PressKeyWithCtrl('5')
		Vastrium_PressKeyWithCtrl('r')
		frames(4)
		local text = plain(worldMessageBoxText or ''):sub(#before + 1)
		say('debug key 5: ' .. (text:gsub('\n+', ' / ')))
		if not text:find('Base Res Ref:', 1, true) or not text:find('Sequence: ', 1, true) then
			table.insert(faults, 'Ctrl + 5 over ' .. MEMBER .. ' named no body: ' .. text)
		end
		local healed = creature(MEMBER)
		say(string.format('debug key r: %s hit points %d, then %d of %d', MEMBER, hurt, healed.hitPoints,
			healed.maxHitPoints))
		if healed.hitPoints < hurt or healed.hitPoints > healed.maxHitPoints then
			table.insert(faults, string.format('Ctrl + R left %s at %d of %d hit points', MEMBER, healed.hitPoints,
				healed.maxHitPoints))
		end
		for _, key in ipairs(TOGGLES) do
			Vastrium_PressKeyWithCtrl(key)
			frames(2)
			Vastrium_PressKeyWithCtrl(key)
			frames(2)
		end
		Vastrium_PressKeyWithCtrl('m')
		Vastrium_PressKeyWithCtrl('tab')
		frames(2)
		-- The power-up key makes the creature under the pointer (the great
		-- beast: the birds fly out of the pointer's reach) a caster of high
		-- level with every spell of the game memorised, ready.
		local BEAST = RIVERBANK_CREATURES[4]
		local function memorized()
			for _, c in ipairs(Vastrium_GetEffectState().creatures) do
				if c.name == BEAST then
					local ready = 0
					for _, spell in ipairs(c.memorized) do
						ready = ready + (spell.castable and 1 or 0)
					end
					return #c.memorized, ready
				end
			end
			return -1, -1
		end
		local was = memorized()
		Vastrium_HoverMouseOverObject(BEAST)
		frames(2)
		Vastrium_PressKeyWithCtrl('z')
		frames(4)
		local now, ready = memorized()
		say(string.format('debug power-up: %s memorised %d spells, then %d (%d ready)', BEAST, was, now, ready))
		if now <= was or ready ~= now then
			table.insert(faults, string.format('the power-up left %s with %d spells memorised, %d ready', BEAST, now,
				ready))
		end
		return faults
	end

	-- The visual effects the console starts (one named, the first cell
	-- animation of all, listed in the log) play out and leave the area.
	function play.effects()
		local faults = {}
		local count = function() return Vastrium_GetEffectState().visualEffects end
		local before = count()
		Vastrium_HoverMouseOverObject(MEMBER)
		frames(2)
		local lists = {}
		for _, line in ipairs({'C:CreateVEFVidCell("sphealv")', 'C:DisplayAllCEVFiles()', 'C:TestAllDialog()'}) do
			local text = play.run(line, line == 'C:DisplayAllCEVFiles()')
			lists[line] = text:lower()
			say(string.format('console: %s -> %d lines, %d visual effects', line, select(2, text:gsub('\n', '')),
				count()))
		end
		waitFor('the console\'s visual effects to end', function() return count() <= before end, 2 * STEP_FRAMES)
		-- The names fill the whole log, which keeps its last lines only.
		local names = 0
		for line in lists['C:DisplayAllCEVFiles()']:gmatch('[^\n]+') do
			names = names + (line:find('^[%w_]+$') and 1 or 0)
		end
		if names < 40 then
			table.insert(faults, string.format('the log lists %d cell animations', names))
		end
		if not lists['C:TestAllDialog()']:find('villager', 1, true) then
			table.insert(faults, 'the dialog test does not name the villager\'s dialog')
		end
		play.run('C:SetWaterAlpha(128)')
		return faults
	end

	-- The note panel over the area map, opened by a right click at the
	-- point: the text it offers, replaced by the text given and "Done"
	-- (or, without a text, "Delete").
	function play.note(x, y, text)
		Vastrium_RightClickWorldAt(x, y)
		waitFor('the note panel at ' .. x .. ' ' .. y, onStack('NOTE_ADD'))
		local offered = mapNoteEdit
		if text then
			mapNoteEdit = text
			click('mapNoteDone')
		else
			click('mapNoteDelete')
		end
		waitFor('the note panel to close', offStack('NOTE_ADD'))
		frames(2)
		return offered
	end

	local function notesWith(text)
		local n = 0
		for _, note in pairs(mapnoteSettings or {}) do
			n = n + (Vastrium_FetchString(note.text) == text and 1 or 0)
		end
		return n
	end

	-- The priest book's key pressed over the menu: the book opens with the
	-- menu gone and closes with its "Done".
	function play.priestBookFrom(menu, what, faults)
		Vastrium_PressKeyboardButton(PRIEST_KEY)
		waitFor('the priest book from ' .. what, onStack('PRIEST'))
		if Vastrium_IsMenuOnStack(menu) ~= nil then
			table.insert(faults, what .. ' stayed under the priest book')
		end
		click('priestDone')
		waitFor('the priest book to close', offStack('PRIEST'))
	end

	-- The riverbank's area map: its view scrolled by a held arrow key, the
	-- unexplored ground's drawing switched and back, a pause with Space
	-- and its end, a note written, changed and deleted where Rowan stands,
	-- and Escape back to the world.
	function play.areaMap()
		local faults = {}
		local FIRST, SECOND = 'Ford stones, slippery.', 'Ford stones, dry by noon.'
		worldScreen:OnLeftPanelButtonClick(1)
		waitFor('the riverbank\'s area map', onStack('AREA_MAP'))
		frames(5)
		local view = state().view
		Vastrium_HoldKeyboardButton('down', true)
		frames(10)
		Vastrium_HoldKeyboardButton('down', false)
		frames(2)
		say(string.format('area map view from %d %d to %d %d', view.x, view.y, state().view.x, state().view.y))
		local shown = mapScreen:DisplayExploredMap()
		click('mapExploredToggle')
		frames(2)
		if mapScreen:DisplayExploredMap() == shown then
			table.insert(faults, '"Fog" did not switch the explored map')
		end
		screenshot('the riverbank\'s area map, fog switched')
		click('mapExploredToggle')
		Vastrium_PressKeyboardButton('space')
		waitFor('the pause on the area map', function() return not state().clockRunning end)
		Vastrium_PressKeyboardButton('space')
		waitFor('the pause\'s end on the area map', function() return state().clockRunning end)
		-- A member's number selects that member on the map.
		Vastrium_PressKeyboardButton('2')
		waitFor('Tamsin selected on the area map', function()
			local s = state()
			return #s.selected == 1 and s.selected[1] == creature(OTHER).id
		end)
		Vastrium_PressKeyboardButton('1')
		waitFor('Rowan selected on the area map', function()
			local s = state()
			return #s.selected == 1 and s.selected[1] == creature(MEMBER).id
		end)
		local rowan = creature(MEMBER)
		local offered = {play.note(rowan.x, rowan.y, FIRST), play.note(rowan.x, rowan.y, SECOND),
			play.note(rowan.x, rowan.y, nil)}
		local expected = {'', FIRST, SECOND}
		for i = 1, 3 do
			if offered[i] ~= expected[i] then
				table.insert(faults, string.format('the note panel offered "%s", not "%s"', tostring(offered[i]),
					expected[i]))
			end
		end
		if notesWith(FIRST) + notesWith(SECOND) ~= 0 then
			table.insert(faults, 'a changed or deleted note stayed on the map')
		end
		say('area map note written, changed and deleted: ' .. table.concat(offered, ' / '))
		-- The priest book's key leaves the map for the book over the world.
		play.priestBookFrom('AREA_MAP', 'the area map', faults)
		-- Escape closes the map.
		worldScreen:OnLeftPanelButtonClick(1)
		waitFor('the area map again', onStack('AREA_MAP'))
		Vastrium_PressKeyboardButton('escape')
		waitFor('the area map to close', offStack('AREA_MAP'))
		waitFor('the action bar after the area map', onStack('WORLD_ACTIONBAR'))
		frames(30)
		return faults
	end

	-- The riverbank's whole state after a part of the step, with the
	-- part's own faults.
	function play.check(part, faults)
		local s = state()
		for _, text in ipairs(viewFaults(messageFaults(arrivalFaults(s, true)), s)) do
			table.insert(faults, text)
		end
		if Vastrium_IsMenuOnStack('WORLD_ACTIONBAR') == nil then
			table.insert(faults, 'the action bar is gone')
		end
		noteFaults(part, faults)
		if #faults == 0 then
			say('the riverbank holds after ' .. part)
		end
	end

	-- Keys of the world's bindings pressed over the escape menu: the priest
	-- book's opens the book over the world, the rest's rests the party (or
	-- a popup says why it cannot, closed by its "Done").
	function play.escapeKeys()
		local faults = {}
		local function escapeMenu()
			Vastrium_PressKeyboardButton('escape')
			waitFor('the escape menu', onStack('ESC_MENU'))
		end
		escapeMenu()
		play.priestBookFrom('ESC_MENU', 'the escape menu', faults)
		waitFor('the action bar after the priest book', onStack('WORLD_ACTIONBAR'))
		local hour = timer:GetCurrentTime()
		escapeMenu()
		-- A member's number over the escape menu changes nothing in the
		-- world: the menu stays.
		Vastrium_PressKeyboardButton('2')
		frames(3)
		if Vastrium_IsMenuOnStack('ESC_MENU') == nil then
			table.insert(faults, 'a member\'s number closed the escape menu')
		end
		Vastrium_PressKeyboardButton(REST_KEY)
		waitFor('the rest or its refusal', function()
			return timer:GetCurrentTime() >= hour + 8 * 4500 or Vastrium_IsMenuOnStack('POPUP_INFO') ~= nil or
				Vastrium_IsMenuOnStack('POPUP_TWOBUTTON') ~= nil
		end)
		if Vastrium_IsMenuOnStack('POPUP_INFO') ~= nil then
			say('rest key over the escape menu refused: ' .. Vastrium_FetchString(TEXT_popup_info))
			click('popupInfoDone')
			waitFor('the refusal to close', offStack('POPUP_INFO'))
		elseif Vastrium_IsMenuOnStack('POPUP_TWOBUTTON') ~= nil then
			say('rest key over the escape menu asks: ' .. Vastrium_FetchString(popupTwoButtonText))
			click('popupTwoButtonConfirm')
			waitFor('the rest', function() return timer:GetCurrentTime() >= hour + 8 * 4500 end)
		else
			say(string.format('rest key over the escape menu: %d hours passed',
				math.floor((timer:GetCurrentTime() - hour) / 4500)))
		end
		if Vastrium_IsMenuOnStack('ESC_MENU') ~= nil then
			Vastrium_PressKeyboardButton('escape')
			waitFor('the escape menu to close', offStack('ESC_MENU'))
		end
		waitFor('the action bar after the rest key', onStack('WORLD_ACTIONBAR'))
		frames(10)
		return faults
	end

	-- Trading at the village stall as the panels' buttons do: the charm's
	-- row selected by its button and bought with the buy button
	-- (screenshot: the charm in the pack, the gold lowered), identified on
	-- the identify panel and sold back with the sell button. Each
	-- trade logs the gold before and after and the rows after it, which the
	-- end-to-end test reads against the prices of the store file.
	function play.storeTrade(faults)
		local function rowOf(rows, res)
			for i, row in ipairs(rows or {}) do
				if row.item and row.item.res == res then
					return i
				end
			end
			return nil
		end
		local function logRows(when)
			for _, side in ipairs({{'stock', storeStockRows}, {'pack', storePackRows}}) do
				for i, row in ipairs(side[2]) do
					say(string.format('store %s: %s row %d %s count %d', when, side[1], i, row.item.res,
						row.count or row.numInStock or 1))
				end
			end
		end
		local function trade(what, rows, res, select, button)
			local n = rowOf(rows, res)
			if n == nil then
				table.insert(faults, string.format('no %s row to %s', res, what))
				return false
			end
			local gold, price = game:GetPartyGold(), rows[n].value
			storeToggle(select, rows, n)
			frames(2)
			click(button)
			frames(3)
			say(string.format('store %s %s for %d: gold %d -> %d', what, res, price, gold, game:GetPartyGold()))
			return true
		end
		if trade('bought', storeStockRows, 'CHARM01', storeScreen.SelectStoreItem, 'storeBuyButton') then
			logRows('after buying')
			if rowOf(storePackRows, 'CHARM01') == nil then
				table.insert(faults, 'the bought charm is not in the pack')
			end
			screenshot('the store purchase')
		end
		-- From one panel to the next over the chooser.
		local function switch(done, closing, button, opening)
			click(done)
			waitFor(closing .. ' to close', offStack(closing))
			click(button)
			waitFor(opening, onStack(opening))
			frames(2)
		end
		switch('storeBuySellDone', 'STORE_BUYSELL', storePanelButton(4), 'STORE_IDENTIFY')
		if trade('identified', storeIdentifyRows, 'CHARM01', storeScreen.SelectIdentifyItem, 'storeIdentifyItemButton') then
			local n = rowOf(storeIdentifyRows, 'CHARM01')
			local charm = storeIdentifyRows[n].item
			say(string.format('store identified: %s known %d, text %d bytes', charm.name, charm.identified,
				#(store.identifyText or '')))
			if charm.identified ~= 1 or (store.identifyText or '') == '' then
				table.insert(faults, 'the charm was not identified')
			end
		end
		-- The charm goes back to the stall: the pack is as it was.
		switch('storeIdentifyDone', 'STORE_IDENTIFY', storePanelButton(2), 'STORE_BUYSELL')
		if trade('sold', storePackRows, 'CHARM01', storeScreen.SelectGroupItem, 'storeSellButton') then
			logRows('after selling')
		end
		click('storeBuySellDone')
		waitFor('the buy and sell panel to close', offStack('STORE_BUYSELL'))
	end

	-- The village stall opened from the console: the chooser names it beside
	-- its kind's icon; the buy and sell panel lists the stall's stock and the
	-- customer's pack (every row logged: the end-to-end test reads them
	-- against the store file; screenshot); the stall trades (play.storeTrade);
	-- the main done button leaves for the world.
	function play.store()
		local faults = {}
		play.run('C:StartStore("MERCH01")')
		waitFor('the store chooser', onStack('STORE_CHOOSER'))
		waitFor('the action bar to go', offStack('WORLD_ACTIONBAR'))
		say(string.format('store opened: "%s", icon %s', Vastrium_FetchString(storeScreen:GetStoreName()),
			tostring(store.icon)))
		if store.icon ~= 'STORSTOR' then
			table.insert(faults, 'the stall shows the icon ' .. tostring(store.icon))
		end
		click(storePanelButton(2))
		waitFor('the buy and sell panel', onStack('STORE_BUYSELL'))
		frames(2)
		for _, side in ipairs({{'stock', storeStockRows}, {'pack', storePackRows}}) do
			for i, row in ipairs(side[2]) do
				say(string.format('store %s row %d: %s count %d value %d valid %d "%s"', side[1], i, row.item.res,
					row.count or row.numInStock or 1, row.value, row.valid, row.label))
			end
		end
		if #storeStockRows ~= 4 then
			table.insert(faults, string.format('the stall lists %d rows, not 4', #storeStockRows))
		end
		if #storePackRows == 0 then
			table.insert(faults, 'the customer\'s pack is not listed')
		end
		screenshot('the store')
		play.storeTrade(faults)
		click('storeDone')
		waitFor('the store to close', offStack('STORE_CHOOSER'))
		waitFor('the action bar after the store', onStack('WORLD_ACTIONBAR'))
		say('store left for the world')
		return faults
	end

	screens.consolePlay = function()
		play.check('the console\'s commands', play.commands())
		play.check('the console\'s experience', play.experience())
		play.check('the village stall', play.store())
		play.chapter('the chapter card', function() play.run('C:CreateEngine(1)') end, 'The ford lies north')
		play.chapter('the text screen', function() Vastrium_PressKeyWithCtrl('c') end, 'Notes kept by')
		play.check('the chapter card and the text screen', {})
		play.check('the debug keys', play.keys())
		play.check('the console\'s effects', play.effects())
		play.check('the riverbank\'s area map', play.areaMap())
		play.check('the binding keys over the escape menu', play.escapeKeys())
	end
	-- The ford's house block types its lines and checks the riverbank as
	-- these steps do.
	screens.consoleRun, screens.consoleCheck = play.run, play.check
end

-- The ford's house on the riverbank (a block of its own), once the
-- console's steps are over: the console calls the ferry keeper to the
-- party; she comes to Rowan and talks, and each of her replies opens one of
-- her stores for him (her own store visit). At the shrine, Rowan (struck
-- by a spark first) buys the healing spell on the healing panel and is
-- healed by her, then a gift at the donation threshold raises the party's
-- reputation and brings a rumour. At the inn, hurt again, he rents the
-- first room: the party rests (the hours and the healing told, the clock
-- moved on). In the taproom he buys two drinks, each with its rumour in
-- turn (screenshot), and Corin, the party's thief, chosen by his portrait
-- key, steals a draught off the shelf into his pack and drinks until the
-- taproom serves him no more (that cup free). At the inn Corin tries
-- again and is caught: the store closes for the world, the inn offers
-- nothing any more, and nothing changed hands. Every trade logs the gold
-- before and after, which the end-to-end test reads against the stores'
-- files; the keeper then leaves the bank.
do
	local KEEPER, THIEF, CORIN_KEY = 'Keeper', 'Corin', '4'
	-- Her replies to each store: the shrine, or the house and then a bed or
	-- a cup; the third of her first replies bids her farewell.
	local SHOPS = {
		shrine = {replies = {1}, icon = 'STORTMPL'},
		inn = {replies = {2, 1}, icon = 'STORINN'},
		taproom = {replies = {2, 2}, icon = 'STORTVRN'},
	}
	local FAREWELL = {3}
	local run = function(line) return screens.consoleRun(line) end
	local faults

	local function fault(text)
		say('shops fault: ' .. text)
		table.insert(faults, text)
	end
	local function hp(name)
		local c = creature(name)
		return c and c.hitPoints or -1, c and c.maxHitPoints or -1
	end
	local function reputation()
		return state().reputation or -1
	end
	local function gearCount(name, item)
		local n = 0
		for _, g in ipairs((creature(name) or {gear = {}}).gear) do
			if g.name == item then
				n = n + math.max(g.count, 1)
			end
		end
		return n
	end
	-- Waits at most `limit` frames for the test; a fault when it never held.
	local function soon(what, test, limit)
		for _ = 1, limit or STEP_FRAMES do
			if test() then
				return true
			end
			frames(1)
		end
		fault('gave up waiting for ' .. what)
		return false
	end
	local function rowOf(rows, field, value)
		for i, row in ipairs(rows or {}) do
			if (field == 'res' and row.item and row.item.res == value) or row[field] == value then
				return i
			end
		end
		return nil
	end

	-- A spark from Rowan's own hand: he is hurt, not near death.
	local function hurtRowan(why)
		local before = hp(MEMBER)
		Vastrium_HoverMouseOverObject(MEMBER)
		frames(2)
		run("C:Eval('ApplySpell(Myself,1103)', 0)")
		waitFor('Rowan hurt ' .. why, function() return hp(MEMBER) < before end)
		say(string.format('shops: Rowan hurt %s: hit points %d -> %d', why, before, hp(MEMBER)))
	end

	-- The keeper comes to Rowan and talks; he answers with the replies.
	local function talk(replies)
		-- The pointer moved onto her: the world knows what it is over
		-- only from a move.
		Vastrium_HoverMouseOverObject(MEMBER)
		frames(2)
		Vastrium_HoverMouseOverObject(KEEPER)
		frames(2)
		run("C:Eval('Dialogue(Player1)')")
		waitFor('the keeper\'s dialog', onStack('WORLD_DIALOG'), WALK_FRAMES)
		for i, reply in ipairs(replies) do
			local count = i == 1 and 3 or 2
			waitFor('the keeper\'s ' .. count .. ' replies', function()
				return type(worldPlayerDialogChoices) == 'table' and #worldPlayerDialogChoices == count
			end)
			Vastrium_SelectDialogueOption(reply)
			frames(2)
		end
		waitFor('the dialog to end', offStack('WORLD_DIALOG'))
	end
	-- Her reply opens its store.
	local function visit(name)
		local shop = SHOPS[name]
		talk(shop.replies)
		waitFor('the ' .. name .. '\'s chooser', onStack('STORE_CHOOSER'))
		frames(2)
		say(string.format('shops: the %s opened (the clock %s): "%s", icon %s, panels %d %d %d %d', name,
			state().clockRunning and 'runs' or 'stands',
			Vastrium_FetchString(storeScreen:GetStoreName()), tostring(store.icon), storeScreen:GetPanelButtonPanelId(0),
			storeScreen:GetPanelButtonPanelId(1), storeScreen:GetPanelButtonPanelId(2),
			storeScreen:GetPanelButtonPanelId(3)))
		if store.icon ~= shop.icon then
			fault(string.format('the %s shows the icon %s', name, tostring(store.icon)))
		end
	end
	local function panel(id, menu)
		local button = storePanelButton(id)
		if button == nil then
			fault('the store offers no panel ' .. id)
			return false
		end
		click(button)
		waitFor(menu, onStack(menu))
		frames(2)
		return true
	end
	local function closePanel(done, menu)
		click(done)
		waitFor(menu .. ' to close', offStack(menu))
	end
	local function leave()
		click('storeDone')
		waitFor('the store to close', offStack('STORE_CHOOSER'))
		waitFor('the action bar after the store', onStack('WORLD_ACTIONBAR'))
	end

	-- The world waits while the store is shown: what the keeper's spell or
	-- the rest does comes once the party is back in the world.
	local function shrine()
		hurtRowan('before the shrine')
		visit('shrine')
		local healed
		if panel(5, 'STORE_HEALING') then
			local n = rowOf(storeSpellRows, 'valid', 1)
			if n == nil then
				fault('the shrine sells nothing that would help Rowan')
			else
				local row = storeSpellRows[n]
				healed = {price = row.value, gold = game:GetPartyGold(), hp = hp(MEMBER)}
				storeToggle(storeScreen.SelectSpellItem, storeSpellRows, n)
				storeServiceRows()
				click('storeBuySpellButton')
				frames(2)
				healed.after = game:GetPartyGold()
			end
			closePanel('storeHealingDone', 'STORE_HEALING')
		end
		if panel(9, 'STORE_DONATE') then
			local gold, was = game:GetPartyGold(), reputation()
			Vastrium_EnterEdit('50', 'storeDonateAmountEdit')
			frames(2)
			click('storeDonateButton')
			frames(3)
			say(string.format('shops donated 50: gold %d -> %d, reputation %d -> %d, donated %s, text: %s', gold,
				game:GetPartyGold(), was, reputation(), tostring(store.hasDonated),
				(storeText('donateText'):gsub('\n+', ' / '))))
			if store.hasDonated ~= 1 or reputation() <= was then
				fault('the gift did not count or left the reputation as it was')
			end
			closePanel('storeDonateDone', 'STORE_DONATE')
		end
		leave()
		if healed then
			soon('Rowan healed by the keeper', function() return hp(MEMBER) > healed.hp end)
			say(string.format('shops healed Rowan for %d: hit points %d -> %d, gold %d -> %d', healed.price, healed.hp,
				hp(MEMBER), healed.gold, healed.after))
		end
	end

	local function inn()
		hurtRowan('before the inn')
		visit('inn')
		local rested
		if panel(7, 'STORE_ROOMS') then
			click('storeRoom1')
			frames(2)
			local gold, price, before = game:GetPartyGold(), storeScreen:GetRoomCost(), hp(MEMBER)
			local clock = timer:GetCurrentTime()
			click('storeRentRoomButton')
			frames(2)
			if Vastrium_IsMenuOnStack('POPUP_TWOBUTTON') ~= nil then
				say('shops: the inn asks: ' .. Vastrium_FetchString(popupTwoButtonText))
				click('popupTwoButtonConfirm')
			end
			waitFor('the rest at the inn', function() return storeText('roomText') ~= '' end, WALK_FRAMES)
			-- A rest may end in a dream (closed with Return) or in the inn's
			-- rest movie (skipped), and comes back to the rooms panel.
			if soon('the dream or the rooms panel', function()
				return Vastrium_IsMenuOnStack('CHAPTER') ~= nil or Vastrium_GetPlayingMovie() ~= nil
					or Vastrium_IsMenuOnStack('STORE_CHOOSER') ~= nil
			end) and Vastrium_IsMenuOnStack('CHAPTER') ~= nil then
				say('shops: the rest at the inn shows a dream')
				Vastrium_HoldKeyboardButton('return', true)
				Vastrium_HoldKeyboardButton('return', false)
				waitFor('the dream to close', offStack('CHAPTER'))
			end
			if Vastrium_GetPlayingMovie() ~= nil then
				say('shops: the rest at the inn plays ' .. tostring(Vastrium_GetPlayingMovie()))
				Vastrium_PressKeyboardButton('escape')
				waitFor('the rest movie to end', function() return Vastrium_GetPlayingMovie() == nil end)
			end
			waitFor('the store back after the rest', onStack('STORE_CHOOSER'))
			waitFor('the rooms panel back', onStack('STORE_ROOMS'))
			frames(2)
			rested = {price = price, gold = gold, after = game:GetPartyGold(), hp = before, text = storeText('roomText'),
				hours = math.floor((timer:GetCurrentTime() - clock) / 4500)}
			closePanel('storeRoomsDone', 'STORE_ROOMS')
		end
		leave()
		if rested then
			soon('Rowan rested', function() return hp(MEMBER) > rested.hp end)
			say(string.format('shops rented room 1 for %d: gold %d -> %d, hours %d, Rowan %d -> %d hit points, text: %s',
				rested.price, rested.gold, rested.after, rested.hours, rested.hp, hp(MEMBER), rested.text))
			if rested.hours < 8 then
				fault('the rest at the inn took no time')
			end
		end
	end

	-- The thief chosen by his portrait key steals the shelf's draught.
	local function steal(where)
		Vastrium_PressKeyboardButton(CORIN_KEY)
		frames(3)
		if not panel(2, 'STORE_BUYSELL') then
			return nil
		end
		local n = rowOf(storeStockRows, 'res', 'POTN01')
		if n == nil then
			fault('the ' .. where .. ' has no draught on its shelf')
			return nil
		end
		local gold, had, stock = game:GetPartyGold(), gearCount(THIEF, 'POTN01'), storeStockRows[n].count
		storeToggle(storeScreen.SelectStoreItem, storeStockRows, n)
		frames(2)
		if not storeScreen:IsStealItemButtonClickable() then
			fault(THIEF .. ' may not steal at the ' .. where)
		end
		click('storeStealButton')
		frames(3)
		return gold, had, stock
	end

	-- Corin, the customer since his theft, drinks until the taproom serves
	-- him no more: that cup costs nothing and says he has had enough.
	local function drinkToTheLimit()
		if not panel(8, 'STORE_DRINKS') then
			return
		end
		local enough = Vastrium_FetchString(0xF00408) .. '\n\n'
		local cups, gold = 0, game:GetPartyGold()
		local function refused()
			local text = storeText('drinkText')
			return #text >= #enough and text:sub(-#enough) == enough
		end
		while not refused() and cups < 8 do
			gold = game:GetPartyGold()
			storeScreen:OnBuyDrinkButtonClick(0)
			frames(1)
			cups = cups + 1
		end
		say(string.format('shops: %s drank %d cups; the last: gold %d -> %d, turned away %s', THIEF, cups, gold,
			game:GetPartyGold(), tostring(refused())))
		if not refused() or game:GetPartyGold() ~= gold then
			fault('the taproom served ' .. THIEF .. ' past the limit, or charged the refused cup')
		end
		closePanel('storeDrinksDone', 'STORE_DRINKS')
	end

	local function taproom()
		visit('taproom')
		if panel(8, 'STORE_DRINKS') then
			local told = {}
			for i = 1, 2 do
				local gold = game:GetPartyGold()
				storeScreen:OnBuyDrinkButtonClick(0)
				storeServiceRows()
				frames(2)
				local text = storeText('drinkText')
				say(string.format('shops drink %d of %d: gold %d -> %d, text: %s', i, storeDrinkRows[1].value, gold,
					game:GetPartyGold(), (text:gsub('\n+', ' / '))))
				told[i] = text
			end
			screenshot('the taproom')
			if told[2] == told[1] or #told[2] <= #told[1] then
				fault('the second drink told nothing more')
			end
			closePanel('storeDrinksDone', 'STORE_DRINKS')
		end
		local gold, had, stock = steal('taproom')
		if gold ~= nil then
			storeReadRows()
			local n = rowOf(storeStockRows, 'res', 'POTN01')
			say(string.format('shops stole at the taproom: %s carries %d draughts (had %d), shelf %d -> %s, gold %d -> %d',
				THIEF, gearCount(THIEF, 'POTN01'), had, stock, tostring(n and storeStockRows[n].count or 0), gold,
				game:GetPartyGold()))
			if gearCount(THIEF, 'POTN01') ~= had + 1 or game:GetPartyGold() ~= gold then
				fault('the theft at the taproom did not put the draught in ' .. THIEF .. '\'s pack for nothing')
			end
			closePanel('storeBuySellDone', 'STORE_BUYSELL')
		end
		drinkToTheLimit()
		leave()
	end

	-- Caught at the inn: the world comes back at once and the inn is shut.
	local function caught()
		visit('inn')
		local gold, had = steal('inn')
		if gold == nil then
			return
		end
		waitFor('the store to close on the thief', offStack('STORE_CHOOSER'))
		waitFor('its panel to close with it', offStack('STORE_BUYSELL'))
		waitFor('the action bar after the catch', onStack('WORLD_ACTIONBAR'))
		say(string.format('shops caught at the inn: %s carries %d draughts (had %d), gold %d -> %d', THIEF,
			gearCount(THIEF, 'POTN01'), had, gold, game:GetPartyGold()))
		if gearCount(THIEF, 'POTN01') ~= had or game:GetPartyGold() ~= gold then
			fault('the caught theft changed the pack or the gold')
		end
		-- Opened again, the inn keeps only what its flags do not decide:
		-- its rooms, and no buying or selling.
		visit('inn')
		say(string.format('shops: the inn after the theft: rooms %s, buy and sell %s', tostring(storePanelButton(7)),
			tostring(storePanelButton(2))))
		if storePanelButton(2) ~= nil or storePanelButton(7) == nil then
			fault('the inn still trades with the thieves, or lost its rooms')
		end
		leave()
	end

	function screens.shops()
		faults = {}
		run('C:CreateCreature("FORDKEEP")')
		waitFor('the keeper', function() return creature(KEEPER) ~= nil end)
		shrine()
		inn()
		taproom()
		caught()
		talk(FAREWELL)
		waitFor('the keeper to leave', function() return creature(KEEPER) == nil end, WALK_FRAMES)
		say('shops: the keeper left the bank')
		screens.consoleCheck('the ford\'s house', faults)
	end
end

-- The record's breakdown panel for Rowan (a block of its own): each
-- value's button, then the text the panel's own item holds, found on the
-- menu by that text (the menu library has no reader of an item's text);
-- a screenshot of his THAC0's lines. Worked by hand as the record sheet's
-- step did: his chain mail sets armour class 5; his strength of 17 takes 1
-- from his THAC0 of 18 and adds 1 to his sword's 1d8; nothing changes his
-- hit points in the sample (no hit-dice tables, engine mode 0), which the
-- panel says (string 1670).
do
	local DETAILS = {
		{ key = 'AC', button = 'recordDetailsAC', text = 'Chain mail\nBase armour class: 5' },
		{ key = 'HP', button = 'recordDetailsHP', text = 'Nothing changes this value.' },
		{ key = 'damage', button = 'recordDetailsDamage', text = 'Sword: 1d8\nStrength: +1' },
		{ key = 'THAC0', button = 'recordDetailsTHAC0', text = 'THAC0: 18\nStrength to-hit: -1' },
	}
	function screens.recordDetails()
		local faults = {}
		local item = Vastrium_GetMenuItemByName('recordDetailsText')
		for _, d in ipairs(DETAILS) do
			click(d.button)
			frames(2)
			if item ~= nil and Vastrium_FindItemWithText(d.text) == item then
				say(string.format('record details of %s, %s shown: %s', MEMBER, d.key, (d.text:gsub('\n', ' | '))))
			else
				local record = characters[currentID]
				local value = record and record[d.key]
				table.insert(faults, string.format('the panel does not show %s\'s %s as "%s" (the record: "%s")',
					MEMBER, d.key, d.text, tostring(value and value.details)))
			end
		end
		screenshot('the record\'s breakdown')
		click('recordDetailsAC')
		noteFaults('the record\'s breakdown', faults)
	end
end

-- The character record (a block of its own): the console raises Rowan's
-- experience to his next level; the side bar's record button opens his
-- sheet over the paused world (screenshot), which offers the level up.
-- The customisation's colour panel gives him other hair (screenshot of
-- the paper doll) and one AI option is cleared; both stay when the
-- customisation opens again. Done goes back to the running world, and his
-- experience is set back.
do
	local function console(line)
		screens.console(line)
		frames(2)
	end

	local function shown()
		return characters[currentID]
	end

	-- The level up through the creation screen's review: the change's
	-- lines, his new proficiency points spent on the sword, and Done back
	-- to his record at the next level.
	function screens.recordLevelUp(level)
		click('recordLevelUp')
		waitFor('the level review', onStack('CHARGEN_PROFICIENCIES'))
		say(string.format('record level review: step %d, %s', createCharScreen:GetCurrentStep(),
			(tostring(chargen.levelInfo):gsub('\n', ' | '))))
		local tries = 0
		while not createCharScreen:IsDoneButtonClickable() and tries < 6 do
			click('proficiencySwordPlus')
			frames(2)
			tries = tries + 1
		end
		click('proficienciesDone')
		waitFor('the record after the level up', function()
			return Vastrium_IsMenuOnStack('CHARGEN_PROFICIENCIES') == nil and Vastrium_IsMenuOnStack('CHARACTER') ~= nil
		end)
		waitFor('Rowan\'s next level', function()
			return shown() ~= nil and shown().name == MEMBER and shown().level.current == level + 1
		end)
		say(string.format('record level up done: %s; level %d, sword points spent %d', recordLine(),
			shown().level.current, tries))
	end

	function screens.characterRecord()
		local before = positions()
		local faults = {}
		Vastrium_ClickObjectInWorld(MEMBER)
		frames(3)
		local xp = creature(MEMBER).xp
		click('recordButton')
		waitFor('the character record', onStack('CHARACTER'))
		Vastrium_PressKeyboardButton('1')
		waitFor('Rowan\'s record', function() return shown() ~= nil and shown().name == MEMBER end)
		screens.recordDetails()
		local level, nextXp = shown().level.current, shown().level.nextLvlXp
		click('recordDone')
		waitFor('the record to close', offStack('CHARACTER'))
		console(string.format('C:SetCurrentXP(%d)', nextXp))
		click('recordButton')
		waitFor('the character record again', onStack('CHARACTER'))
		waitFor('Rowan\'s record again', function() return shown() ~= nil and shown().name == MEMBER end)
		if not worldScreen:CheckIfPaused() then
			table.insert(faults, 'the world runs behind the record')
		end
		waitFor('the record\'s experience', function() return shown().level.xp >= nextXp end)
		local offered = characterScreen:IsLevelUpButtonClickable()
		local first = shown().classlevel.first or {}
		say(string.format('record of %s: %s; level %d, first class at %s of %s experience; level up %s', MEMBER,
			recordLine(), level, tostring(first.xp), tostring(first.nextLvlXp), offered and 'offered' or 'not offered'))
		if not offered then
			table.insert(faults, 'the record offers no level up at ' .. nextXp .. ' experience')
		end
		screenshot('the character record')
		screens.recordLevelUp(level)
		-- The colours: other hair, shown by the paper doll at once.
		click('recordCustomize')
		waitFor('the customisation', onStack('CHARACTER_CUSTOMIZE'))
		click('customizeColors')
		waitFor('the colour panel', onStack('CHARACTER_COLOR'))
		local hair = shown().colors.hair
		local choice = hair == 2 and 'colorHair3' or 'colorHair2'
		click(choice)
		waitFor('the new hair', function() return shown().colors.hair ~= hair end)
		local newHair = shown().colors.hair
		screenshot('the record\'s colours')
		click('colorDone')
		waitFor('the colour panel to close', offStack('CHARACTER_COLOR'))
		-- The items option is allowed; cleared, the customisation's Done
		-- keeps it.
		local items = characterScreen:GetTempSmartScriptLocal(4)
		click('customizeAI4')
		click('customizeDone')
		waitFor('the customisation to close', offStack('CHARACTER_CUSTOMIZE'))
		frames(3)
		click('recordCustomize')
		waitFor('the customisation again', onStack('CHARACTER_CUSTOMIZE'))
		local itemsAfter = characterScreen:GetTempSmartScriptLocal(4)
		say(string.format('record customised: hair %d to %d, items option %s to %s', hair, newHair,
			tostring(items), tostring(itemsAfter)))
		if items ~= true or itemsAfter ~= false then
			table.insert(faults, 'the items option did not stay cleared')
		end
		click('customizeCancel')
		waitFor('the customisation to close again', offStack('CHARACTER_CUSTOMIZE'))
		if shown().colors.hair ~= newHair then
			table.insert(faults, 'the new hair did not stay')
		end
		click('recordDone')
		waitFor('the record to close', offStack('CHARACTER'))
		waitFor('the world to run after the record', function() return not worldScreen:CheckIfPaused() end)
		console(string.format('C:SetCurrentXP(%d)', xp))
		say('record closed, the world runs; experience back to ' .. creature(MEMBER).xp)
		noteFaults('the character record', faults)
		riverbankChecks('the character record', before)
	end
end

-- Character creation from the start menu's new game, step by step through
-- the screen's own flow: the introduction (screenshot), the gender (a
-- woman), the portrait panel showing her first portrait and stepping once
-- (a screenshot of each), the biography editor as a side trip, a human
-- fighter, lawful good, her abilities rolled, stored, rolled again
-- (screenshot), recalled and one point moved, the proficiency points
-- spent on the sword, the colours, the default voice, the name "Wren"
-- typed, the summary at the last step (screenshot), acceptance with the
-- difficulty and Wren alone as the party in the sample area (screenshot);
-- the step reached and the menu it opened are checked after every press.
-- Then the game is quit for the start menu. It comes late, before the
-- start menus' last round: a game started after the panel's buttons were
-- clicked leaves the creatures east of the village wall undrawn (a fault
-- still to find). The names live in one table: the chunk may hold only so
-- many locals.
-- The record sheet's breakdown texts of Rowan and Bryn, from the character
-- table the priest book refreshes for the member it shows (the sample has
-- no record screen of its own). Worked by hand from their files and the
-- sample's tables. Rowan: his chain mail sets his base armour class to 5;
-- his strength of 17 hits and deals +1 (STRMOD) with his sword, whose
-- ability counts strength; he has no points in swords, so he uses it at
-- rating 1, for which WSPECIAL gives nothing, and his dexterity of 14 gives
-- no armour class (DEXMOD). Bryn: her leather sets 8, her dexterity of 17
-- takes 3 from it and hits at +2 with missiles (DEXMOD); she shoots the
-- arrows of her quiver from her bow, neither of which counts strength, at
-- rating 1. The sample has no hit-dice tables and plays in engine mode 0,
-- so the hit-point texts are empty. One weapon each: no off-hand parts.
do
	local SHEETS = {
		{ name = MEMBER, key = '1', texts = {
			{ 'AC', 'Chain mail\nBase armour class: 5' },
			{ 'HP', '' },
			{ 'THAC0', 'THAC0: 18\nStrength to-hit: -1' },
			{ 'damage', 'Sword: 1d8\nStrength: +1' },
		} },
		{ name = 'Bryn', key = '3', texts = {
			{ 'AC', 'Leather armour\nBase armour class: 8\nDexterity: -3' },
			{ 'HP', '' },
			{ 'THAC0', 'THAC0: 18\nDexterity to-hit: -2' },
			{ 'damage', 'Arrows: 1d6' },
		} },
	}
	function screens.recordSheet()
		local before = positions()
		Vastrium_PressKeyboardButton(PRIEST_KEY)
		waitFor('the priest book', onStack('PRIEST'))
		local faults = {}
		for _, sheet in ipairs(SHEETS) do
			Vastrium_PressKeyboardButton(sheet.key)
			waitFor('the priest book to show ' .. sheet.name, function() return priestName == sheet.name end)
			local record = characters[id]
			if record == nil or record.name ~= sheet.name then
				table.insert(faults, 'the book shows no exported record of ' .. sheet.name)
			else
				for _, e in ipairs(sheet.texts) do
					local shown = record[e[1]].details
					say(string.format('record sheet of %s, %s: %s', sheet.name, e[1], (tostring(shown):gsub('\n', ' | '))))
					if shown ~= e[2] then
						table.insert(faults, string.format('%s\'s %s text is "%s", not "%s"', sheet.name, e[1],
							tostring(shown), e[2]))
					end
				end
				if record.THAC0.detailsOffhand ~= nil or record.damage.detailsOffhand ~= nil then
					table.insert(faults, sheet.name .. ' has off-hand texts with one weapon')
				end
			end
		end
		noteFaults('the record sheet', faults)
		-- The book goes back to the priest it showed, and closes.
		Vastrium_PressKeyboardButton('2')
		waitFor('the priest book to show Tamsin', function() return priestName == OTHER end)
		screens.spellTables(characters[id])
		click('priestDone')
		waitFor('the priest book to close', offStack('PRIEST'))
		riverbankChecks('the record sheet', before)
	end
end

-- Tamsin's spell tables in her character table: her six spells of the
-- first level in the order she keeps them, the first memorised once by the
-- priest book and not castable before a rest, six slots of which none is
-- castable; seven priest levels and nine empty mage levels; a cleric's book
-- only; no contingency or sequencer.
do
	function screens.spellTables(record)
		local faults = {}
		local function expect(what, value, wanted)
			if value ~= wanted then
				table.insert(faults, string.format('%s\'s %s is %s, not %s', OTHER, what, tostring(value), tostring(wanted)))
			end
		end
		local spells = record and record.priestSpells
		if spells == nil or record.priestDetails == nil or record.mageSpells == nil then
			noteFaults('the spell tables', { 'the record has no spell tables' })
			return
		end
		expect('priest levels', #spells, 7)
		expect('first-level spells', #spells[1], #PRIEST_SPELLS)
		local names = {}
		for i, spell in ipairs(spells[1]) do
			names[i] = Vastrium_FetchString(spell.name)
			local memorized = i == 1 and 1 or 0
			expect(names[i] .. ' level and index', spell.level .. ' ' .. spell.index, '0 ' .. (i - 1))
			expect(names[i] .. ' copies', spell.memorizedCount .. ' ' .. spell.castableCount .. ' ' .. spell.memorizedIndex,
				memorized .. ' 0 ' .. (i == 1 and 0 or -1))
			if spell.icon == '' or spell.resref == '' or spell.masterResref ~= '' then
				table.insert(faults, names[i] .. ' has no icon or resource name')
			end
		end
		expect('first-level names', table.concat(names, ', '), table.concat(PRIEST_SPELLS, ', '))
		expect('first-level slots', record.priestDetails[1].maxMemorized .. ' ' .. record.priestDetails[1].slotsRemaining,
			'6 0')
		local others = 0
		for level = 2, 7 do
			others = others + #spells[level]
		end
		for level = 1, 9 do
			others = others + #record.mageSpells[level]
		end
		expect('spells of other levels', others, 0)
		expect('mage levels', #record.mageSpells .. ' ' .. #record.mageDetails, '9 9')
		expect('books', table.concat({ tostring(record.hasClericBook), tostring(record.hasMageBook),
			tostring(record.hasSorcererBook), tostring(record.hasShamanBook) }, ' '), 'true false false false')
		expect('contingencies and sequencers', #record.contingencySpells .. ' ' .. #record.sequencerSpells, '0 0')
		say(string.format('spell tables of %s: %s; slots %d, castable %d', OTHER, table.concat(names, ', '),
			record.priestDetails[1].maxMemorized, record.priestDetails[1].slotsRemaining))
		noteFaults('the spell tables', faults)
	end
end

local creation = {}
do
	creation.NAME = 'Wren'
	creation.EXPORT = 'WREN'
	-- The sample's fighter: the sword's stat and the stars her points buy.
	creation.SWORD, creation.SWORD_STARS = 89, 2

	-- The step the flow reached and the menu on top, after one press.
	function creation.expect(press, step, menu, who)
		local at = createCharScreen:GetCurrentStep()
		if at ~= step or Vastrium_IsMenuOnStack(menu) == nil then
			error(string.format('after %s the creation is at step %d, not at %d under %s', press, at, step, menu), 0)
		end
		if type(chargen.information) ~= 'string' then
			error('after ' .. press .. ' the creation summary is missing', 0)
		end
		say(string.format('creation%s step %d after %s', who and (' ' .. who) or '', at, press))
	end

	-- A press of a button of the menu on top, then the step and menu it
	-- leads to.
	function creation.press(button, step, menu, who)
		click(button)
		waitFor('step ' .. step .. ' under ' .. menu, function()
			return createCharScreen:GetCurrentStep() == step and Vastrium_IsMenuOnStack(menu) ~= nil
		end)
		frames(2)
		creation.expect(button, step, menu, who)
	end

	function creation.portrait(what)
		local name = createCharScreen:GetCurrentPortrait()
		say(string.format('creation portrait %s: %s', what, name))
		screenshot('the creation portrait ' .. what)
		return name
	end

	-- The six published rolls, as the abilities menu shows them.
	function creation.rolls()
		local out = {}
		for i = 1, 6 do
			out[i] = tostring(chargen.ability[i].roll)
		end
		return table.concat(out, ' ')
	end

	-- The abilities rolled, stored, rolled again (screenshot) and recalled;
	-- one point moved from the first score past strength that can give one
	-- to the next that can take one.
	function creation.abilities()
		click('abilityReroll')
		waitFor('the first roll', function() return chargen.ability[1].roll ~= nil end)
		say(string.format('creation abilities rolled: %s (total %d, points %d)', creation.rolls(), chargen.totalRoll,
			chargen.extraAbilityPoints))
		click('abilityStore')
		waitFor('the stored roll', function() return createCharScreen:IsAbilityRecallButtonClickable() end)
		local stored = creation.rolls()
		say('creation abilities stored: ' .. stored)
		local tries = 0
		repeat
			click('abilityReroll')
			frames(2)
			tries = tries + 1
		until creation.rolls() ~= stored or tries == 10
		say('creation abilities rolled again: ' .. creation.rolls())
		screenshot('the creation abilities')
		click('abilityRecall')
		waitFor('the recalled roll', function() return creation.rolls() == stored end)
		say(string.format('creation abilities recalled: %s (total %d)', creation.rolls(), chargen.totalRoll))
		local from, to
		for i = 2, 6 do
			local score = tonumber(chargen.ability[i].roll)
			if from == nil and score > 3 then
				from = i
			elseif to == nil and score < 18 then
				to = i
			end
		end
		click('abilityMinus' .. from)
		waitFor('the spare point', function() return chargen.extraAbilityPoints == 1 end)
		click('abilityPlus' .. to)
		waitFor('the point spent', function() return chargen.extraAbilityPoints == 0 end)
		say(string.format('creation abilities moved: %s (total %d, points %d, from %d to %d)', creation.rolls(),
			chargen.totalRoll, chargen.extraAbilityPoints, from, to))
	end

	-- The proficiency points all go to the sword, as far as its stars allow.
	function creation.proficiencies()
		local before = chargen.extraProficiencySlots
		for _ = 1, creation.SWORD_STARS do
			click('proficiencySwordPlus')
			frames(2)
		end
		local stars = -1
		for _, row in ipairs(chargen.proficiency or {}) do
			if row.id == creation.SWORD then
				stars = row.value
			end
		end
		say(string.format('creation proficiencies spent: %d points, sword %d stars, %d left', before, stars,
			chargen.extraProficiencySlots))
	end

	-- Wren, made step by step from the start menu's pre-generate up to her
	-- summary.
	function creation.make()
		click('pregenerateButton')
		waitFor('the creation screen', onStack('CHARGEN'))
		waitFor('the start menu to close', offStack('START'))
		say(string.format('creation introduction: %s (step %d, portrait "%s", mode %d)', chargen.information,
			createCharScreen:GetCurrentStep(), chargen.portrait, createCharScreen:GetEngineState()))
		screenshot('the creation introduction')
		creation.press('chargenNextButton', 0, 'CHARGEN_GENDER')
		click('genderFemale')
		frames(2)
		say(string.format('creation gender chosen: help %d', createCharGenderHelp))
		creation.press('genderDone', 1, 'CHARGEN_PORTRAIT')
		local first = creation.portrait('first')
		click('portraitNext')
		waitFor('the next portrait', function() return createCharScreen:GetCurrentPortrait() ~= first end)
		creation.portrait('stepped')
		creation.press('portraitDone', 3, 'CHARGEN')
		click('chargenBiographyButton')
		waitFor('the biography editor', onStack('CHARGEN_BIO'))
		say(string.format('creation biography editor: step %d, text "%s"', createCharScreen:GetCurrentStep(),
			tostring(createBioEdit)))
		createBioEdit = 'Wren grew up by the river.'
		click('biographyDone')
		waitFor('the biography editor to close', offStack('CHARGEN_BIO'))
		creation.expect('biographyDone', 3, 'CHARGEN')
		creation.press('chargenNextButton', 3, 'CHARGEN_RACE')
		click('raceHuman')
		creation.press('raceDone', 4, 'CHARGEN')
		creation.press('chargenNextButton', 4, 'CHARGEN_CLASS')
		click('classFighter')
		creation.press('classDone', 7, 'CHARGEN')
		creation.press('chargenNextButton', 7, 'CHARGEN_ALIGNMENT')
		click('alignmentLawfulGood')
		creation.press('alignmentDone', 8, 'CHARGEN')
		creation.press('chargenNextButton', 8, 'CHARGEN_ABILITIES')
		creation.abilities()
		creation.press('abilitiesDone', 9, 'CHARGEN')
		creation.press('chargenNextButton', 14, 'CHARGEN_PROFICIENCIES')
		creation.proficiencies()
		creation.press('proficienciesDone', 15, 'CHARGEN')
		creation.press('chargenNextButton', 15, 'CHARACTER_COLOR')
		creation.press('colorDone', 16, 'CHARGEN_CUSTOMSOUNDS')
		click('soundDefault')
		creation.press('soundsDone', 17, 'CHARGEN')
		creation.press('chargenNextButton', 17, 'CHARGEN_NAME')
		charNameEdit = '  ' .. creation.NAME .. ' '
		creation.press('nameDone', 18, 'CHARGEN')
		local record = characters[currentID]
		local attr = record and record.attr or {}
		local function score(key)
			return attr[key] and attr[key].current or -1
		end
		say(string.format('creation summary: %s', (tostring(chargen.information):gsub('\n', ' | '))))
		say(string.format('creation finished: complete %s, scores %d %d %d %d %d %d', tostring(createCharScreen:IsChargenComplete()),
			score('str'), score('dex'), score('con'), score('int'), score('wis'), score('cha')))
		screenshot('the creation summary')
		creation.export()
		creation.import()
		click('chargenAcceptButton')
		waitFor('the difficulty choice', onStack('CHARGEN_DIFFICULTY'))
		say('creation difficulty asked')
		-- The character the creation places: the selected one while it shows.
		local placed = Vastrium_GetSelectedCharacterName()
		click('difficultyNormal')
		waitFor('the creation screen to close', offStack('CHARGEN'))
		waitFor('the made character in the sample area', function()
			local s = Vastrium_GetGameState()
			return s ~= nil and s.hasArea and #s.party == 1 and s.party[1].inArea
		end)
		frames(10)
		local s = state()
		local wren = s.party[1]
		local faults = {}
		if #s.party ~= 1 or not wren.alive or wren.hitPoints <= 0 or wren.hitPoints > wren.maxHitPoints then
			table.insert(faults, string.format('the party is %d members, the first alive %s at %d of %d hit points',
				#s.party, tostring(wren.alive), wren.hitPoints, wren.maxHitPoints))
		end
		noteFaults('the made character', faults)
		say(string.format('creation accepted: the party is %d member, in the area %s, %d of %d hit points, step %d',
			#s.party, s.areaName, wren.hitPoints, wren.maxHitPoints, createCharScreen:GetCurrentStep()))
		local made = {}
		for _, c in ipairs(s.areaCreatures or {}) do
			if c.id == wren.id then
				made = c
			end
		end
		-- The world screen's selected member and her exported record carry
		-- the name she was given, not the start game's first member's.
		local shown = Vastrium_GetSelectedCharacterName()
		Vastrium_UpdateLuaStats()
		local record = characters[id]
		local recordName = record and record.name or '(no record)'
		if placed ~= creation.NAME or shown ~= creation.NAME or recordName ~= creation.NAME then
			noteFaults('the made character\'s name', { string.format('made %s, the world screen names %s, her record %s',
				tostring(placed), tostring(shown), tostring(recordName)) })
		end
		say(string.format('creation imported character in the area: %s, %d experience; the world screen names her %s, her record %s',
			tostring(placed), made.xp or -1, tostring(shown), tostring(recordName)))
		-- The fighter's starting weapon, from her first creation.
		local weapon = record and record.equipment and record.equipment.weapon0
		say(string.format('creation made character wields %s', tostring(weapon and weapon.item and weapon.item.res)))
		screenshot('the made character in the area')
	end

	-- The pre-generated Wren accepted: her export name asked at step 20,
	-- written as WREN, and the start menu back.
	function creation.export()
		click('chargenAcceptButton')
		waitFor('the export name', onStack('CHARGEN_EXPORT'))
		creation.expect('chargenAcceptButton', 20, 'CHARGEN_EXPORT')
		chargenExportCharacterEdit = ' ' .. creation.EXPORT .. ' '
		click('chargenExportDone')
		waitFor('the start menu after the export', onStack('START'))
		waitFor('the creation to close', offStack('CHARGEN'))
		say(string.format('creation exported as %s, start menu back', creation.EXPORT))
	end

	-- New game: WREN taken from the pre-rolled list; the flow goes on from
	-- the step her import set (the colours), through the voice and her name
	-- to the summary.
	function creation.import()
		click('newGameButton')
		waitFor('the creation screen for the import', onStack('CHARGEN'))
		waitFor('the start menu to close', offStack('START'))
		click('chargenPrerolled')
		waitFor('the pre-rolled list', onStack('CHARGEN_SELECTPREGEN'))
		local row, names = nil, {}
		for i, entry in ipairs(prerollCharacters or {}) do
			names[i] = entry.file
			if entry.file == creation.EXPORT then
				row = i
			end
		end
		say(string.format('creation pre-rolled list: %s', table.concat(names, ' ')))
		if row == nil then
			error('the pre-rolled list has no ' .. creation.EXPORT, 0)
		end
		say(string.format('creation pre-rolled %s: %s', creation.EXPORT, prerollCharacters[row].name))
		pregenRow = row
		click('pregenTake')
		waitFor('the pre-rolled list to close', offStack('CHARGEN_SELECTPREGEN'))
		creation.expect('pregenTake (imported)', 15, 'CHARGEN')
		say(string.format('creation imported %s: step %d, name %s', creation.EXPORT, createCharScreen:GetCurrentStep(),
			tostring(chargen.name)))
		creation.press('chargenNextButton', 15, 'CHARACTER_COLOR')
		creation.press('colorDone', 16, 'CHARGEN_CUSTOMSOUNDS')
		click('soundDefault')
		creation.press('soundsDone', 17, 'CHARGEN')
		creation.press('chargenNextButton', 17, 'CHARGEN_NAME')
		click('nameDone')
		waitFor('the imported summary', function() return createCharScreen:GetCurrentStep() == 18 end)
		say(string.format('creation imported summary: %s', (tostring(chargen.information):gsub('\n', ' | '))))
		screenshot('the imported character')
	end

	function creation.play()
		creation.make()
		Vastrium_PressKeyboardButton('escape')
		waitFor('the escape menu', onStack('ESC_MENU'))
		click('escQuit')
		waitFor('the start menu after the made character', onStack('START'))
		say('creation game left, start menu back')
		creation.mage.make()
		Vastrium_PressKeyboardButton('escape')
		waitFor('the escape menu after the mage', onStack('ESC_MENU'))
		click('escQuit')
		waitFor('the start menu after the mage', onStack('START'))
		say('creation mage game left, start menu back')
	end
end

-- A mage made from New game the short way (no side trips): after its
-- (empty) proficiency step it chooses the two spells of the first level
-- it may learn, memorises them into its slots (screenshot of the
-- memorisation menu), and enters the sample area alone; its known and
-- memorised spells are logged from its exported table.
creation.mage = {}
do
	local NAME = 'Ash'
	local SPELLS = { 'Frost Needle', 'Warding Glyph' }

	local function spellNames(list)
		local out = {}
		for i, spell in ipairs(list or {}) do
			out[i] = string.format('%s x%d', Vastrium_FetchString(spell.name), spell.memorizedCount or 0)
		end
		return table.concat(out, ', ')
	end

	function creation.mage.make()
		local function press(button, step, menu)
			creation.press(button, step, menu, 'mage')
		end
		click('newGameButton')
		waitFor('the creation screen for the mage', onStack('CHARGEN'))
		waitFor('the start menu to close for the mage', offStack('START'))
		press('chargenNextButton', 0, 'CHARGEN_GENDER')
		click('genderMale')
		frames(2)
		press('genderDone', 1, 'CHARGEN_PORTRAIT')
		press('portraitDone', 3, 'CHARGEN')
		press('chargenNextButton', 3, 'CHARGEN_RACE')
		click('raceHuman')
		press('raceDone', 4, 'CHARGEN')
		press('chargenNextButton', 4, 'CHARGEN_CLASS')
		click('classMage')
		press('classDone', 7, 'CHARGEN')
		press('chargenNextButton', 7, 'CHARGEN_ALIGNMENT')
		click('alignmentTrueNeutral')
		press('alignmentDone', 8, 'CHARGEN')
		press('chargenNextButton', 8, 'CHARGEN_ABILITIES')
		press('abilitiesDone', 9, 'CHARGEN')
		press('chargenNextButton', 14, 'CHARGEN_PROFICIENCIES')
		press('proficienciesDone', 11, 'CHARGEN_CHOOSE_SPELLS')
		local toChoose = chargen.extraSpells
		say(string.format('creation mage spell choice: level %d, %d to choose of %d offered', chargen.currentSpellLevelChoice,
			toChoose, #chargen.choose_spell))
		-- The list comes in the spell book's table order: the two are found
		-- by name.
		local chosen = {}
		for _, wanted in ipairs(SPELLS) do
			for row = 1, #chargen.choose_spell do
				if chargenSpellName(chargen.choose_spell[row].key) == wanted then
					click('learnSpell' .. row)
					frames(2)
					if chargen.choose_spell[row].enabled then
						table.insert(chosen, wanted)
					end
				end
			end
		end
		say(string.format('creation mage spells chosen: %s; %d left', table.concat(chosen, ', '), chargen.extraSpells))
		press('chooseSpellsDone', 12, 'CHARGEN_MEMORIZE_MAGE')
		say(string.format('creation mage memorisation: %s, %d to memorise of %d known', tostring(chargen.title),
			chargen.extraSpells, #chargen.choose_spell))
		local tries = 0
		while chargen.extraSpells > 0 and tries < 4 do
			click('memorizeMagePlus1')
			frames(2)
			tries = tries + 1
		end
		say(string.format('creation mage memorised: %s x%d; %d left', chargenSpellName(chargen.choose_spell[1].key),
			chargen.choose_spell[1].count, chargen.extraSpells))
		screenshot('the mage memorisation')
		press('memorizeMageDone', 15, 'CHARGEN')
		press('chargenNextButton', 15, 'CHARACTER_COLOR')
		press('colorDone', 16, 'CHARGEN_CUSTOMSOUNDS')
		click('soundDefault')
		press('soundsDone', 17, 'CHARGEN')
		press('chargenNextButton', 17, 'CHARGEN_NAME')
		charNameEdit = NAME
		press('nameDone', 18, 'CHARGEN')
		-- Its spells, from its table as the screen exports it.
		Vastrium_UpdateLuaStats()
		local record = characters[id]
		say(string.format('creation mage known spells: %s', spellNames(record and record.mageSpells and record.mageSpells[1])))
		click('chargenAcceptButton')
		waitFor('the difficulty choice for the mage', onStack('CHARGEN_DIFFICULTY'))
		click('difficultyNormal')
		waitFor('the creation screen to close after the mage', offStack('CHARGEN'))
		waitFor('the mage in the sample area', function()
			local s = Vastrium_GetGameState()
			return s ~= nil and s.hasArea and #s.party == 1 and s.party[1].inArea
		end)
		frames(10)
		local s = state()
		local faults = {}
		if #s.party ~= 1 or not s.party[1].alive then
			table.insert(faults, string.format('the party is %d members', #s.party))
		end
		if #chosen ~= toChoose then
			table.insert(faults, string.format('%d spells chosen of %d', #chosen, toChoose))
		end
		local shown = Vastrium_GetSelectedCharacterName()
		if shown ~= NAME then
			table.insert(faults, string.format('the world screen names the mage %s', tostring(shown)))
		end
		noteFaults('the made mage', faults)
		say(string.format('creation mage accepted: the party is %d member, in the area %s, named %s', #s.party, s.areaName,
			tostring(shown)))
	end
end

-- The mage book (a block of its own; its names live in the screens table).
-- Edda is the party's mage: the book opens with the sample's mage book key,
-- shows her on '6' (the sixth portrait's key) with her two spells of level
-- 1 and two free slots; a click on the first memorises it (screenshot once
-- its sparkle is over: the copy in the first slot), and "Done" returns to
-- the world. Then the waiting charm is cast on her through the console: the
-- book opens on its own to build a contingency of one spell, her memorised
-- copy is chosen and "Finish" stores it on her; the book opened again lists
-- it under the pages and its "Dispel" takes it away.
do
	local MAGE_KEY = 'm'
	local MAGE = 'Edda'
	local MAGE_SPELLS = {'Frost Needle', 'Warding Glyph'}
	local CHARM_LINE = 'C:Eval(\'ApplySpell(Myself,2617)\', 5)'

	local function openForMage()
		Vastrium_PressKeyboardButton(MAGE_KEY)
		waitFor('the mage book', onStack('MAGE'))
		Vastrium_PressKeyboardButton('6')
		waitFor('the mage book to show Edda', function() return mageName == MAGE end)
	end

	local function closeBook(button)
		click(button)
		waitFor('the mage book to close', offStack('MAGE'))
		waitFor('the action bar after the mage book', onStack('WORLD_ACTIONBAR'))
	end

	function screens.mageBook()
		local before = positions()
		openForMage()
		local known, memorized = bookPage(mageKnown, mageMemorized)
		say(string.format('mage book of %s, level %d, enabled %s: known %s; slots %s', mageName,
			mageScreen:GetSpellLevel() + 1, tostring(mageBookEnabled), known, memorized))
		if known ~= table.concat(MAGE_SPELLS, ', ') or not mageBookEnabled then
			error('the mage book does not list the mage\'s two spells', 0)
		end
		Vastrium_SelectListItem(MAGE_SPELLS[1])
		waitFor('the memorised mage spell', function() return mageMemorized[1] and mageMemorized[1].resref ~= nil end)
		waitFor('the mage sparkle to end', function() return next(priestSparkles) == nil end)
		frames(2)
		known, memorized = bookPage(mageKnown, mageMemorized)
		local copies = 0
		for _, copy in ipairs(mageMemorized) do
			copies = copies + (copy.resref ~= nil and 1 or 0)
		end
		local logged = characters[id].mageSpells[1][1]
		say(string.format('mage book memorised: %s; copies on the page %d, logged %s %d', memorized, copies,
			logged.resref, logged.memorizedCount))
		screenshot('the memorised mage spell')
		closeBook('mageDone')
		say('mage book closed')
		riverbankChecks('the mage book', before)
	end

	function screens.mageContingency()
		local before = positions()
		Vastrium_PressKeyWithCtrl('space')
		waitFor('the console for the charm', onStack('cheatConsole'))
		Vastrium_EnterEdit(CHARM_LINE, 'luaEdit')
		Vastrium_PressKeyboardButton('return')
		waitFor('the mage book in sequencing', function()
			return Vastrium_IsMenuOnStack('MAGE') ~= nil and bookMode == 1
		end)
		say(string.format('contingency for %s: %d spell(s) up to level %d, charm %s, contingency shown %s', mageName,
			contingencyMaxSpells, maxMagePage, contingencyResRef, tostring(showContingency)))
		Vastrium_SelectListItem(MAGE_SPELLS[1] .. ' (after rest)')
		waitFor('the chosen spell', function() return sequencerSpells ~= nil and #sequencerSpells == 1 end)
		say('contingency chosen: ' .. mageSpellNames(sequencerSpells))
		closeBook('mageFinish')
		say('contingency finished')
		-- The world's frames bring the contingency onto her.
		frames(10)
		openForMage()
		waitFor('the stored contingency', function() return mageStored[1] ~= nil end)
		say('contingency stored: ' .. mageStoredLine)
		click('mageDispel')
		waitFor('the dispelled contingency', function() return mageDispelled > 0 and mageStored[1] == nil end)
		say('contingency dispelled')
		closeBook('mageDone')
		riverbankChecks('the contingency', before)
	end
end

-- The item panel's uses (a block of its own), once the fights and the
-- magic are over: the console gives Rowan a draught, and Edda a mage's
-- scroll, a plain ring, a scroll of true names and a dull amulet; a
-- thorn's prick hurts Rowan by 5. On the inventory a right click on a
-- slot shows its item in the panel: Rowan's draught offers "Drink", whose
-- click queues its use, and back in the world he drinks it (his hit points back up by its 8, the draught gone);
-- Edda's scroll offers "Learn": the spell goes into her book and the popup
-- says so (screenshot); her ring, shown, is identified (screenshot: its
-- true name in the panel); her amulet needs more lore, and the panel's
-- "Identify" spends a scroll of true names on it. Then the riverbank as it
-- stood.
do
	local DRAUGHT, SCROLL, SPELL, RING = 'POTN01', 'SCRL01', 'SPMIST1', 'RING02'
	local TRUE_NAMES, AMULET = 'SCRLID', 'AMUL01'
	local THORN, HURT, HEALS = 3101, 5, 8
	local ROWAN, MAGE, MAGE_KEY = 'Rowan', 'Edda', '6'

	-- The units he carries: a stack counts each of its draughts (a drink
	-- from a stack of two leaves the stack).
	local function count(name, res)
		local n = 0
		for _, g in ipairs(creature(name) and creature(name).gear or {}) do
			n = n + (g.name == res and math.max(g.count or 1, 1) or 0)
		end
		return n
	end

	local function give(res, position, name)
		local had = count(name, res)
		screens.console(string.format('C:CreateItem("%s", 0, 0, 0, %d)', res, position))
		waitFor(name .. '\'s ' .. res, function() return count(name, res) == had + 1 end)
	end

	local function open(key, name)
		click('inventoryButton')
		waitFor('the inventory', onStack('INVENTORY'))
		Vastrium_PressKeyboardButton(key)
		waitFor(name .. '\'s inventory', inventory.shows(name))
	end

	local function close()
		click('inventoryDone')
		waitFor('the inventory to close', offStack('INVENTORY'))
	end

	-- The right click on the slot holding the item shows it in the panel;
	-- the panel's name, the use kind and the button's text are logged.
	local function show(name, res)
		local slot = inventory.slotHolding(name, res)
		if slot == nil then
			error(name .. ' carries no ' .. res, 0)
		end
		local button = inventory.buttonOf(slot)
		Vastrium_RightClickItem(Vastrium_GetMenuItemByName('slot_inv_' .. button))
		waitFor('the item panel on ' .. res, function() return inventoryItemButton == button end)
		frames(2)
		say(string.format('item use: %s\'s %s in slot %d shown as "%s", identified %d, use kind %d, its button "%s"',
			name, res, slot, inventoryItemName(), inventoryItemEntry().item.identified, inventoryUseKind(),
			Vastrium_GetUseButtonText(button, inventoryUseKind())))
		return slot
	end

	local function drink()
		local full = creature(ROWAN).hitPoints
		screens.console(string.format('C:Eval(\'ApplySpell(Myself,%d)\', 0)', THORN))
		waitFor('the thorn\'s prick', function() return creature(ROWAN).hitPoints < full end)
		local hurt, draughts = creature(ROWAN).hitPoints, count(ROWAN, DRAUGHT)
		if hurt ~= full - HURT then
			error(string.format('the thorn took %s from %d to %d hit points, not by %d', ROWAN, full, hurt, HURT), 0)
		end
		open('1', ROWAN)
		show(ROWAN, DRAUGHT)
		click('inventoryUse')
		frames(2)
		close()
		local healed = math.min(creature(ROWAN).maxHitPoints, hurt + HEALS)
		waitFor('the draught drunk', function()
			return creature(ROWAN).hitPoints == healed and count(ROWAN, DRAUGHT) == draughts - 1
		end)
		say(string.format('item use: %s drank a draught: hit points %d, hurt to %d, now %d of %d; draughts %d, now %d',
			ROWAN, full, hurt, creature(ROWAN).hitPoints, creature(ROWAN).maxHitPoints, draughts,
			count(ROWAN, DRAUGHT)))
	end

	local function knows(spell)
		for _, entry in ipairs(characters[id].mageSpells[1] or {}) do
			if entry.resref == spell then
				return true
			end
		end
		return false
	end

	local function learn()
		open(MAGE_KEY, MAGE)
		local before = knows(SPELL)
		show(MAGE, SCROLL)
		click('inventoryUse')
		waitFor('the learning popup', onStack('POPUP_INFO'))
		say(string.format('item use: %s learnt from the scroll: "%s"; the book had it %s, has it %s; scrolls left %d',
			MAGE, Vastrium_FetchString(TEXT_popup_info), tostring(before), tostring(knows(SPELL)), count(MAGE, SCROLL)))
		if before or not knows(SPELL) or count(MAGE, SCROLL) ~= 0 then
			error('the scroll did not teach its spell once', 0)
		end
		screenshot('the spell learnt')
		click('popupInfoDone')
		waitFor('the popup to close', offStack('POPUP_INFO'))
	end

	local function identify()
		local slot = inventory.slotHolding(MAGE, RING)
		local entry = characters[id].equipment['group' .. (slot - 18)]
		say(string.format('item use: %s\'s ring before it is shown: "%s", identified %d', MAGE, entry.item.name,
			entry.item.identified))
		show(MAGE, RING)
		if entry.item.identified ~= 0 or inventoryItemEntry().item.identified ~= 1 then
			error('the ring was not identified by being shown', 0)
		end
		screenshot('the ring identified')
		-- The amulet takes more lore than she has: shown, it stays unknown,
		-- and "Identify" spends her scroll of true names on it.
		show(MAGE, AMULET)
		local known = inventoryItemEntry().item.identified
		click('inventoryIdentify')
		waitFor('the amulet identified', function()
			return inventoryItemEntry() ~= nil and inventoryItemEntry().item.identified == 1
		end)
		say(string.format('item use: %s\'s amulet identified %d when shown, then by the scroll: "%s", identified %d; '
			.. 'scrolls of true names left %d', MAGE, known, inventoryItemName(), inventoryItemEntry().item.identified,
			count(MAGE, TRUE_NAMES)))
		if known ~= 0 or count(MAGE, TRUE_NAMES) ~= 0 then
			error('the amulet was known by lore, or the scroll was not spent', 0)
		end
	end

	function inventory.itemUses(checks)
		local before = positions()
		give(DRAUGHT, 0, ROWAN)
		give(SCROLL, 5, MAGE)
		give(RING, 5, MAGE)
		give(TRUE_NAMES, 5, MAGE)
		give(AMULET, 5, MAGE)
		drink()
		learn()
		identify()
		close()
		checks('the item uses', before)
	end
end

local function scenario()
	if Vastrium_GetINIValue('Program Options', 'Cucumber Magic', 0) == 1 then
		magicAlone()
		return
	end
	logoMovie()
	startMenu()
	moviesList()
	newGame()
	check('the new game')
	mapNote()
	pileAndDoor.groundPile()
	pileAndDoor.lockedDoor()
	villageBodies()
	walk()
	villageAnimals()
	walkAmongVillagers()
	escapeAndBack()
	movieAndDream()
	saveAndLoad('', true)
	steadyColours('the quick loads')
	secondCycle()
	pauseAndJournal()
	inventory.play()
	check('the inventory')
	helpAndOptions()
	zoomAndScroll()
	cancelledLoad()
	saveAndLoadByMenus()
	local note = journalNote()
	local gold = lootChest()
	areaMap()
	talkToVillager()
	villagerJoins()
	lootKept(gold, note)
	talkToCow()
	partyDeath()
	worldMapView()
	journey()
	riverbankAnimals()
	riverbankFight()
	priestBook()
	priestRecord()
	screens.recordSheet()
	priestBookEscape()
	debugKeys()
	cheatConsole()
	cheatConsoleEscape()
	inventory.readNote(riverbankChecks)
	screens.mageBook()
	screens.mageContingency()
	magic()
	screens.consolePlay()
	screens.shops()
	screens.characterRecord()
	inventory.itemUses(riverbankChecks)
	screens.screensMenus()
	session()
	screens.connectionMenus()
	creation.play()
	screens.startMenus()
	quit()
end

-- The play runs as one coroutine, resumed once a frame. It is kept in the
-- tick function's own closure: the main chunk is at Lua's limit of 200
-- locals.
tick_cucumber = (function(driver)
	return function()
		if coroutine.status(driver) == 'dead' then
			return
		end
		local ok, message = coroutine.resume(driver)
		if not ok then
			say('FAILED: ' .. tostring(message))
			Vastrium_AutomationFailed(tostring(message))
		end
	end
end)(coroutine.create(scenario))
