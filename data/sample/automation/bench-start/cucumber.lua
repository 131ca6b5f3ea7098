-- The start-up benchmark's driver (bench/app_first_frame): Escape at the
-- first tick skips the logo, as a player in a hurry does; the game ends
-- once the start menu is up, and the benchmark reads the start-up figures
-- the game logged.

local ticks = 0

function tick_cucumber()
	ticks = ticks + 1
	if ticks == 1 then
		Vastrium_PressKeyboardButton('escape')
	elseif Vastrium_IsMenuOnStack('START') ~= nil then
		print('BENCH: start menu up')
		Vastrium_ShutdownGame()
	elseif ticks > 3000 then
		print('BENCH: FAILED: no start menu')
		Vastrium_AutomationFailed('no start menu')
	end
end
