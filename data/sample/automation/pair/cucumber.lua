-- The two-game session play: the end-to-end programs test_e2e_pair and
-- test_e2e_lobby start two games on this computer at once, each with this
-- driver, one as the host and one as the guest ("Cucumber Pair" in the
-- program options: 1 hosts and 2 joins over TCP/IP, 3 hosts and 4 joins
-- through the online lobby, whose servers the "Multiplayer" settings
-- name); over TCP/IP both take the port of the session from the
-- "Multiplayer"/"Port" setting. Each goes from the start menu through the
-- multiplayer button to the connection screen, whose TCP/IP button picks
-- the direct provider and whose DRAVIK button the lobby's.
-- The host, named "Wren" and with a session name, hosts a new game: the
-- lobby opens and waits until the guest "Ash" is listed, says a welcome in
-- the lobby's chat and sees it there (screenshot), then until he has left: his row empty and the player-left line in the
-- lobby's chat (screenshot).
-- The guest, named "Ash", opens the address menu with the join button and
-- joins the host's address on this computer with the port (the address
-- menu's own join takes a bare address); a join turned away while the
-- host is not yet listening is tried again. Through the lobby it opens the
-- lobby's game list, waits until the host's game is listed (screenshot)
-- and joins it from its row. Its lobby lists both players (screenshot);
-- once the host's welcome is in its chat it answers, stays some seconds
-- (the host sees the answer) and the lobby's leave button, confirmed,
-- ends the session: the connection screen says so (a popup).
-- Then each game ends. Each step says what it saw in a "SCENARIO:" line; a
-- step that fails or waits too long ends the run with a failure status.

local HOST, GUEST, SESSION = 'Wren', 'Ash', 'Evening by the river'
-- Seconds the guest stays in the lobby before it leaves.
local STAY_SECONDS = 5
-- The host's chat line to the guest, and how long after the stay the guest
-- waits for it.
local WELCOME, WELCOME_SECONDS = 'Welcome by the river', 20
-- The guest's answer to it.
local REPLY = 'Glad to be here'
local STEP_FRAMES = 600
-- Frames a game waits for the other's steps (the host for the guest's
-- join and leave, the guest for the join's answer). Headless frames follow
-- each other without a pause, so a wait of frames is short in time: the
-- other game, started at the same time, may take much longer under the
-- sanitizers on a loaded machine. The test's own time bound ends a game
-- that waits for nothing.
local GUEST_FRAMES = 30000
local JOIN_ATTEMPTS = 8

local function say(text)
	print('SCENARIO: ' .. text)
end

local function frames(n)
	for _ = 1, n do
		coroutine.yield()
	end
end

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

local function click(itemName)
	local item = Vastrium_GetMenuItemByName(itemName)
	if item == nil then
		error('no menu item ' .. itemName, 0)
	end
	Vastrium_ClickItem(item)
end

local function screenshot(what)
	frames(5)
	Vastrium_TakeScreenshot()
	frames(3)
	say('screenshot requested: ' .. what)
end

-- The lobby's player rows, '-' for an empty one.
local function players()
	local names = {}
	for i = 1, 6 do
		local row = multiplayer and multiplayer.player and multiplayer.player[i]
		table.insert(names, row and row.name ~= '' and row.name or '-')
	end
	return table.concat(names, ' ')
end

local function listed(name)
	return (' ' .. players() .. ' '):find(' ' .. name .. ' ', 1, true) ~= nil
end

-- The newest line of the lobby's chat under the player's name, without
-- its colour marks.
local function chatLineOf(name)
	local found
	for line in (mpChatText or ''):gmatch('[^\n]+') do
		local plain = line:gsub('%^0x' .. ('%x'):rep(8), ''):gsub('%^%-', '')
		if plain:sub(1, #name + 1) == name .. ':' then
			found = plain
		end
	end
	return found
end

-- The provider the play goes through: the waiting menu's button and how
-- the driver's lines name it.
local PROVIDERS = {
	tcpip = { button = 'waitingTcpIp', label = 'TCP/IP', lobby = false },
	lobby = { button = 'waitingLobby', label = 'DRAVIK', lobby = true },
}

-- The start menu's multiplayer button, then the waiting menu's button of
-- the provider, until the connection screen has taken the provider (the
-- lobby's after its login, which takes real time).
local function connectionScreenWith(who, provider)
	click('multiplayerButton')
	waitFor('the waiting menu', onStack('CONNECTION_WAITING_FOR_PROVIDER'))
	frames(5)
	click(provider.button)
	waitFor('the provider to be taken', function()
		return Vastrium_IsMenuOnStack('CONNECTION_WAITING_FOR_PROVIDER') == nil
	end, provider.lobby and GUEST_FRAMES or STEP_FRAMES)
	if not connectionScreen:HasServiceProvider() then
		error('the ' .. provider.label .. ' provider never became ready', 0)
	end
	say(who .. ': ' .. provider.label .. ' provider ready')
end

local function host(provider)
	connectionScreenWith('host', provider)
	connectionPlayerNameEdit = HOST
	connectionSessionNameEdit = SESSION
	click('connectionNewGame')
	waitFor('the lobby', onStack('MULTIPLAYER'))
	waitFor('the host in the lobby', function() return listed(HOST) end)
	local port
	for _, entry in pairs(mp_sessions or {}) do
		if type(entry) == 'table' and entry.name == SESSION then
			port = entry.port
		end
	end
	say(string.format('host lobby %s on port %s: players %s', SESSION, tostring(port), players()))
	waitFor('the guest in the lobby', function() return listed(GUEST) end, GUEST_FRAMES)
	say('host lobby with the guest: players ' .. players())
	Vastrium_SendChatMessage(WELCOME, false)
	waitFor('the host\'s line in its own chat', function() return chatLineOf(HOST) ~= nil end)
	say('host says: ' .. chatLineOf(HOST))
	screenshot('the host\'s lobby')
	waitFor('the guest\'s answer', function() return chatLineOf(GUEST) ~= nil end, GUEST_FRAMES)
	local answer = chatLineOf(GUEST)
	say('host hears: ' .. answer)
	waitFor('the guest to leave', function() return not listed(GUEST) and chatLineOf(GUEST) ~= answer end,
		GUEST_FRAMES)
	say('host lobby after the leave: players ' .. players())
	say('host chat: ' .. chatLineOf(GUEST))
	screenshot('the host\'s lobby after the leave')
end

local function joinOnce(address)
	click('connectionJoin')
	waitFor('the address menu', onStack('CONNECTION_IP'))
	connectionAddressEdit = address
	Vastrium_PopMenu('CONNECTION_IP')
	connectionScreen:JoinGameIPAddress(address)
	for _ = 1, GUEST_FRAMES do
		if listed(HOST) and listed(GUEST) then
			return true
		end
		if Vastrium_IsMenuOnStack('POPUP_INFO') ~= nil then
			say('guest: join turned away: ' .. Vastrium_FetchString(TEXT_popup_info))
			click('popupInfoDone')
			waitFor('the popup to close', function() return Vastrium_IsMenuOnStack('POPUP_INFO') == nil end)
			return false
		end
		coroutine.yield()
	end
	error('gave up waiting for the join\'s answer', 0)
end

-- Joins by address over TCP/IP, tried again while the host is not yet
-- listening.
local function joinByAddress()
	local port = Vastrium_GetINIValue('Multiplayer', 'Port', 0)
	if port == 0 then
		error('no "Multiplayer"/"Port" setting to join', 0)
	end
	local address = '127.0.0.1:' .. tostring(port)
	connectionScreenWith('guest', PROVIDERS.tcpip)
	connectionPlayerNameEdit = GUEST
	for attempt = 1, JOIN_ATTEMPTS do
		say(string.format('guest: joining %s (attempt %d)', address, attempt))
		if joinOnce(address) then
			return
		end
		frames(60)
	end
	error('no join after ' .. JOIN_ATTEMPTS .. ' attempts', 0)
end

-- The lobby game list's rows, ' | ' between them.
local function lobbyRows()
	local rows = {}
	for row = 1, #connectionGameList do
		table.insert(rows, connectionGameRow(row))
	end
	return table.concat(rows, ' | ')
end

-- Joins the host's game from the online lobby's game list, once it lists
-- it (the lobby asks for the list every five seconds).
local function joinFromLobby()
	connectionScreenWith('guest', PROVIDERS.lobby)
	connectionPlayerNameEdit = GUEST
	click('connectionLobbyGames')
	waitFor('the lobby\'s game list', onStack('CONNECTION_LOBBY'))
	local row
	waitFor('the host\'s game in the lobby', function()
		for i, game in ipairs(connectionGameList) do
			if game.name == SESSION and game.players > 0 then
				row = i
			end
		end
		return row ~= nil
	end, GUEST_FRAMES)
	say('guest: lobby games: ' .. lobbyRows())
	screenshot('the lobby\'s game list')
	-- The list may have been rebuilt meanwhile: the game's row again.
	for i, game in ipairs(connectionGameList) do
		if game.name == SESSION then
			row = i
		end
	end
	click('lobbyGame' .. row)
	for _ = 1, GUEST_FRAMES do
		if listed(HOST) and listed(GUEST) then
			return
		end
		if Vastrium_IsMenuOnStack('POPUP_INFO') ~= nil then
			error('the lobby\'s join was turned away: ' .. Vastrium_FetchString(TEXT_popup_info), 0)
		end
		coroutine.yield()
	end
	error('gave up waiting for the lobby join\'s answer', 0)
end

local function guest(provider)
	if provider.lobby then
		joinFromLobby()
	else
		joinByAddress()
	end
	waitFor('the lobby', onStack('MULTIPLAYER'))
	frames(10)
	say('guest lobby: players ' .. players())
	screenshot('the guest\'s lobby')
	-- The host lists the guest a little after the guest's own lobby does:
	-- the guest stays some seconds of real time after its answer (headless
	-- frames take next to none of it) so that the host's lobby shows it and
	-- hears the answer before it leaves.
	local clock = require('socket.core')
	local giveUpAt = clock.gettime() + STAY_SECONDS + WELCOME_SECONDS
	waitFor('the host\'s welcome', function()
		if clock.gettime() > giveUpAt then
			error('the host\'s welcome never reached the guest\'s chat', 0)
		end
		return chatLineOf(HOST) ~= nil
	end, math.huge)
	say('guest chat: ' .. chatLineOf(HOST))
	Vastrium_SendChatMessage(REPLY, false)
	local leaveAt = clock.gettime() + STAY_SECONDS
	waitFor('the stay', function() return clock.gettime() >= leaveAt end, math.huge)
	click('lobbyLeave')
	frames(2)
	if Vastrium_IsMenuOnStack('MP_ERRORTWO') ~= nil then
		click('mpErrorTwoYes')
	end
	waitFor('the connection screen\'s word on the session', onStack('POPUP_INFO'))
	if Vastrium_IsMenuOnStack('MULTIPLAYER') ~= nil then
		error('the lobby is still open after the leave', 0)
	end
	say('guest: left the session: ' .. Vastrium_FetchString(TEXT_popup_info))
end

local function scenario()
	waitFor('the start menu', onStack('START'), 3 * STEP_FRAMES)
	local role = Vastrium_GetINIValue('Program Options', 'Cucumber Pair', 0)
	local provider = (role == 1 or role == 2) and PROVIDERS.tcpip or PROVIDERS.lobby
	if role == 1 or role == 3 then
		host(provider)
	elseif role == 2 or role == 4 then
		guest(provider)
	else
		error('"Cucumber Pair" is neither 1 or 3 (host) nor 2 or 4 (guest)', 0)
	end
	Vastrium_ShutdownGame()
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
