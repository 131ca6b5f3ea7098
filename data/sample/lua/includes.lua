-- Run first when the interface starts, before the menu text is compiled:
-- everything the menus read while they compile (t, fontcolors, styles) and
-- the functions the engine calls by name.

-- Translation of a menu text: the language table when one was loaded, else
-- the text itself.
translations = translations or {}

-- The map notes' descriptions, one table per marker id, filled by the game.
mapnoteSettings = {}
-- The characters' records by object id, each rebuilt by the engine's
-- export whenever a screen shows the character.
characters = {}
function t(text)
	return translations[text] or text
end

-- Colour names (and the one-character codes of "^" in texts) to colour
-- words in hexadecimal. The engine uses the number as it stands, and its
-- colour words keep red in the low byte: write blue, green, red.
fontcolors = {
	['1'] = 'd8ecf4',
	['2'] = '40a0d8',
	['3'] = '909090',
	white = 'ffffff',
	parchment = 'd8ecf4',
	gold = '40a0d8',
	grey = '909090',
	black = '000000',
}

-- Text looks shared by the menus ("text style NAME").
styles = {
	title = { font = 'STONEBIG', point = 40, color = 'gold', halign = 'center', valign = 'center' },
	button = { font = 'NORMAL', point = 22, color = 'parchment', halign = 'center', valign = 'center' },
	label = { font = 'NORMAL', point = 18, color = 'parchment', halign = 'left', valign = 'center', pad = { 8, 0, 8, 0 } },
	hint = { font = 'NORMAL', point = 18, color = 'parchment', halign = 'left', valign = 'center' },
	message = { font = 'NORMAL', point = 16, color = 'white', halign = 'left', valign = 'top' },
}

-- The world screen's side bars: the left panel's buttons.
function pushSidebars()
	Vastrium_PushMenu('WORLD_SIDEBAR', 0, 0)
end
function popSidebars()
	Vastrium_PopMenu('WORLD_SIDEBAR')
end

-- The journal panel is up (set by the left panel's journal button).
showJournal = 0

-- Values the options menu edits.
optionsMusicVolume = 2
optionsSubtitles = 1

-- Called once at start-up; the sample has no quests.
function buildQuestsTable()
	quests = {}
end

-- Writes the settings file: one SetPrivateProfileString line per entry.
function printIni(file)
	local sections = {}
	for section in pairs(options) do
		table.insert(sections, section)
	end
	table.sort(sections)
	for _, section in ipairs(sections) do
		local keys = {}
		for key in pairs(options[section]) do
			table.insert(keys, key)
		end
		table.sort(keys)
		for _, key in ipairs(keys) do
			Vastrium_WriteINILine(file, string.format('SetPrivateProfileString(%q, %q, %q)\n',
				section, key, tostring(options[section][key])))
		end
	end
end

-- The automation log: Vastrium_Log hands its texts here when the
-- automation hook is on.
function log(text)
	print('AUTOMATION: ' .. tostring(text))
end

-- Called when a game starts: the key bindings fill the game's table (the
-- sample binds rest, quick save, quick load, the whole party's selection,
-- the zoom, the priest book, the quick-loot bar and the members by number, and keeps the built-in keys; binding numbers
-- count from 1) and the quest table is rebuilt (the sample has no quests).
function loadBindings()
	Vastrium_SetKey(string.byte('r'), 32)
	Vastrium_SetKey(string.byte('s'), 29)
	Vastrium_SetKey(string.byte('l'), 24)
	Vastrium_SetKey(string.byte('a'), 67)
	Vastrium_SetKey(string.byte('z'), 38)
	Vastrium_SetKey(string.byte('x'), 39)
	Vastrium_SetKey(string.byte('p'), 7)
	Vastrium_SetKey(string.byte('g'), 40)
	-- The mage book.
	Vastrium_SetKey(string.byte('m'), 6)
	-- The digits pick the party's members by their portraits' order.
	for member = 1, 6 do
		Vastrium_SetKey(string.byte(tostring(member)), 55 + member)
	end
end
function initQuests()
	quests = {}
	journalEntries = {}
end

-- The journal's entries as the JOURNAL menu lists them, oldest first: the
-- game calls these as it files, retypes and removes entries (a time of -1
-- keeps the entry's time).
journalEntries = {}
function updateJournalEntry(strref, time, type, chapter, timeText)
	for _, entry in ipairs(journalEntries) do
		if entry.strref == strref then
			entry.type, entry.chapter = type, chapter
			if time ~= -1 then
				entry.time = time
			end
			return
		end
	end
	-- Equal times keep their filing order (table.sort is not stable).
	table.insert(journalEntries, { strref = strref, time = time, type = type, chapter = chapter,
		text = Vastrium_FetchString(strref), filed = #journalEntries })
	table.sort(journalEntries, function(a, b)
		return a.time < b.time or (a.time == b.time and a.filed < b.filed)
	end)
end
function removeJournalEntry(strref)
	for i, entry in ipairs(journalEntries) do
		if entry.strref == strref then
			table.remove(journalEntries, i)
			return
		end
	end
end
removeUserEntry = removeJournalEntry

-- The icon of the container panel's item `key` in loot[field]
-- (containerItems or groupItems), or nothing.
function lootIcon(field, key)
	local items = loot and loot[field]
	local entry = items and items[key]
	return entry and entry.item and entry.item.icon or ''
end

-- The quick-loot bar's n-th slot of the page shown takes its item.
function takeGroundItem(n)
	local items = loot and loot.groundItems
	local entry = items and items[worldScreen:GetTopGroundItem() + n]
	if entry and entry.item then
		worldScreen:OnGroundButtonClick(entry.slotId, entry.containerId, entry.item.res)
	end
end

-- The save screen opened in one of its modes (2: from the game's side
-- bar, which the list returns to). The screen keeps its mode to itself, so
-- the menus remember it here.
function openSaveScreen(mode)
	saveScreenMode = mode
	optionsScreen:SaveGame(mode)
end

-- The options opened over the start menu (state 1) show the movies and
-- hand back to the start screen; in a game (state 0) they show the escape
-- menu. The menus remember which.
function openOptions(overStart)
	optionsOverStart = overStart
	optionsScreen:SetEngineState(overStart and 1 or 0)
end

-- The save and load lists show the saved games in file-name order, the
-- newest number last.
function sortSaves()
	if gameSaves and gameSaves.files then
		table.sort(gameSaves.files, function(a, b) return a.fileName < b.fileName end)
	end
end

-- The screens' popups (popups.menu): a line of information, and a
-- question whose first answer runs the action given (a function).
function popupInfo(ref)
	TEXT_popup_info = ref
	Vastrium_PushMenu('POPUP_INFO', 0, 0)
end
function popup2Button(ref, label, action)
	popupTwoButtonText, popupTwoButtonLabel, popupTwoButtonAction = ref, label, action
	Vastrium_PushMenu('POPUP_TWOBUTTON', 0, 0)
end
translations.REST_BUTTON = translations.REST_BUTTON or 'Rest'

-- A fill given from Lua ("fill lua"): an opaque colour packed as the menus
-- keep it, red in the low byte, in a signed 32-bit number.
function fillColor(red, green, blue)
	return red + green * 256 + blue * 65536 - 16777216
end

-- The option menus (a block of their own): a toggle shows its option on
-- or off and flips it; a choice shows whether it is the one set and sets
-- it; a slider's step is read into a global when its menu opens and
-- handed back when it moves.
function optionOn(number, group)
	return Vastrium_GetOption(number, group) ~= 0
end
function optionFill(number, group)
	return optionOn(number, group) and fillColor(64, 160, 64) or fillColor(72, 72, 80)
end
function toggleOption(number, group)
	Vastrium_ChangeOption(number, not optionOn(number, group), group)
end
function readOptionSteps(group, numbers)
	for _, number in ipairs(numbers) do
		_G['optionStep' .. group .. '_' .. number] = Vastrium_GetOption(number, group)
	end
end
function changeOptionStep(number, group)
	Vastrium_ChangeOption(number, _G['optionStep' .. group .. '_' .. number] or 0, group)
end

-- Movies and the chapter screen (a block of their own).
-- The captions of movies: {movie in lower case, first frame, last frame,
-- string reference, horizontal alignment (2 centre), vertical (1 bottom)}.
movies = {
	{ 'sampmov', 1, 50, 77, 2, 1 },
}
-- The chapter screen's text, white on its background.
styles.chapter = { font = 'NORMAL', point = 28, color = 'white', halign = 'left', valign = 'top' }
-- The chapter screen's background by number: 50 and above for a dream or
-- a text table (50 + its number), 62 a mosaic, 63 the epilogue's pictures,
-- else the chapter card's chapter. chapter.menu shows one fill for each kind.
chapterBackgroundNumber = 0
function setChapterBackground(number)
	chapterBackgroundNumber = number
end

-- The multiplayer lobby (a block of its own). The lobby screen fills
-- `multiplayer` (players, character slots, buttons) itself and hands the
-- slots' details and the session's data to the functions below, which
-- keep them for the menus.
mpPlayers = {}
mpCharacters = {}
-- The number of entries of a table. The session list mp_sessions starts
-- at 0 (the direct entry), which # would not count.
function length(t)
	local n = 0
	for _ in pairs(t) do
		n = n + 1
	end
	return n
end
mpSession = { name = '', gameType = '', chapter = '', time = '', difficulty = 0 }
-- The session's game type as the lobby names it.
translations.MAIN_GAME_LABEL = translations.MAIN_GAME_LABEL or 'The sample game'
function updateMultiplayerPlayerSlot(slot, key, value)
	mpPlayers[slot] = mpPlayers[slot] or {}
	mpPlayers[slot][key] = value
end
function clearPlayerSlot(slot)
	mpPlayers[slot] = {}
end
function updateMultiplayerCharacterSlot(slot, key, value)
	mpCharacters[slot] = mpCharacters[slot] or {}
	mpCharacters[slot][key] = value
end
function clearCharacterSlot(slot)
	mpCharacters[slot] = {}
end
-- The online lobby's rooms as the connection screen lists them: every
-- mp_sessions entry with a room JID, in index order, rebuilt after each
-- room's details arrive.
connectionGameList = {}
function connectionBuildGameList()
	local list = {}
	for index, session in pairs(mp_sessions or {}) do
		if type(session) == 'table' and session.jid then
			table.insert(list, { index = index, name = session.name or '', players = session.players or 0,
				protected = ((session.flags or 0) % 4) >= 2 })
		end
	end
	table.sort(list, function(a, b) return a.index < b.index end)
	connectionGameList = list
end
-- A row of the lobby's game list: the game's name and its players, and a
-- mark for one that asks for a password; empty past the list's end.
function connectionGameRow(row)
	local game = connectionGameList[row]
	if game == nil then
		return ''
	end
	return string.format('%s  (%d/6)%s', game.name, game.players, game.protected and '  [password]' or '')
end
-- Joins the game of a row. The join reads the entry's password: none is
-- known for a listed room, so a protected one asks for it.
function connectionJoinListedGame(row)
	local game = connectionGameList[row]
	local session = game and mp_sessions and mp_sessions[game.index]
	if session == nil then
		return
	end
	session.password = session.password or ''
	selectedMp = game.index
	Vastrium_PopMenu('CONNECTION_LOBBY')
	Vastrium_JoinMultiplayerGame(game.index)
end
-- Rooms the lobby has not listed since the tick t are gone.
function clearSessionsBefore(t)
	for index, session in pairs(mp_sessions or {}) do
		if type(session) == 'table' and session.jid and (session.updated_at or 0) < t then
			mp_sessions[index] = nil
			if mp_sessions_jid then
				mp_sessions_jid[session.jid] = nil
			end
		end
	end
	connectionBuildGameList()
end
-- The sample has one game type; a host's other type is taken as it is.
function matchMultiplayerGameType(gameType)
	mpSession.gameType = gameType
end
function chapterText()
	return chapter and chapter > 0 and ('Chapter ' .. chapter) or ''
end
function updateMultiplayerSessionData(name, gameType, chapterLine, time, difficulty)
	mpSession = { name = name, gameType = gameType, chapter = chapterLine, time = time, difficulty = difficulty }
end
function mpSessionLine()
	local parts = {}
	for _, text in ipairs({ mpSession.gameType, mpSession.chapter, mpSession.time }) do
		if text and text ~= '' then
			table.insert(parts, text)
		end
	end
	return table.concat(parts, ', ')
end
-- The lobby lists the players in the order they joined: row n is the
-- n-th entry of multiplayer.player.
function mpPlayerName(row)
	local player = multiplayer and multiplayer.player and multiplayer.player[row]
	return player and player.name or ''
end
function mpCharacterField(slot, key)
	local character = multiplayer and multiplayer.character and multiplayer.character[slot]
	local value = character and character[key]
	if value == nil then
		return ''
	end
	return value
end
-- The player slot of a player row (nil for an empty row) and whether the
-- row's player holds a permission (0 to 7).
function mpPlayerSlot(row)
	local player = multiplayer and multiplayer.player and multiplayer.player[row]
	return player and player.slot
end
function mpPermission(row, permission)
	local player = multiplayer and multiplayer.player and multiplayer.player[row]
	return player ~= nil and player.permissions[permission] == true
end
function mpFill(on)
	return on and fillColor(64, 160, 64) or fillColor(72, 72, 80)
end
function mpReadyText(slot)
	return mpCharacterField(slot, 'ready') == 1 and 'Ready' or '-'
end
-- The yes of a two-button confirmation carries out what it asked about.
function mpConfirm()
	if mpErrorState == 2 then
		multiplayerScreen:ModifyCharacters()
	elseif mpErrorState == 3 then
		multiplayerScreen:KickPlayer()
	elseif mpErrorState == 4 then
		multiplayerScreen:Logout()
	end
end
-- A protected session's password goes with its entry of mp_sessions, and
-- its join starts again.
function joinWithPassword()
	local session = mp_sessions and selectedMp and mp_sessions[selectedMp]
	if session then
		session.password = connectionPasswordPasswordEdit or ''
		Vastrium_JoinMultiplayerGame(selectedMp)
	end
end
-- The chat: the lobby and the world keep the lines in mpChatText and
-- worldMessageBoxText; the sample has no chat preview of its own.
function updateMPChatPreview(line)
	mpChatPreview = line
end
function updateChatViewed()
end

-- The portraits character creation offers: base name and gender. The
-- portrait step follows the gender step: two are a woman's, the third a
-- man's.
portraits = {
	{ 'PTAMBER', 2 },
	{ 'PTTEAL', 2 },
	{ 'PTROSE', 1 },
}
