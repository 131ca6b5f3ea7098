-- The sample run's driver: ticked once per frame with the automation hook
-- on. Each step waits for what it needs; a step that waits too long ends
-- the scenario with a log line (the run then never quits, and whoever
-- started it stops it).

local STEP_FRAMES = 600

local function say(text)
	print('SCENARIO: ' .. text)
end

-- Frames to wait in place.
local function frames(n)
	for _ = 1, n do
		coroutine.yield()
	end
end

-- Waits until the test holds, at most STEP_FRAMES frames.
local function waitFor(what, test)
	for _ = 1, STEP_FRAMES do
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

local function scenario()
	waitFor('the start menu', onStack('START'))
	say('start menu is up')
	-- Let a few frames draw before the picture is taken.
	frames(5)
	Vastrium_TakeScreenshot()
	frames(3)
	say('screenshot requested')

	click('optionsButton')
	waitFor('the options menu', onStack('OPTIONS'))
	say('options menu opened')
	click('subtitlesToggle')
	frames(2)
	click('optionsDone')
	waitFor('the options menu to close', offStack('OPTIONS'))
	say('options menu closed')

	click('quitButton')
	waitFor('the quit confirmation', onStack('QuitMenu'))
	say('quit confirmation opened')
	click('quitYes')
	frames(STEP_FRAMES)
	error('still running after the quit was confirmed', 0)
end

local driver = coroutine.create(scenario)

function tick_cucumber()
	if coroutine.status(driver) == 'dead' then
		return
	end
	local ok, message = coroutine.resume(driver)
	if not ok then
		say('FAILED: ' .. tostring(message))
	end
end
