-- The test server's room options for the lobby's hosted games, on the
-- conference component: the player limit ("muc#roomconfig_maxusers"; a
-- join beyond it is refused as service-unavailable), the password-protection
-- flag ("muc#roomconfig_passwordprotectedroom": "0" clears the password),
-- and a configuration form without a FORM_TYPE field (XEP-0004 leaves it
-- optional; the server's form reader asks for it) taken as a room
-- configuration form.
local st = require "util.stanza";

local roomconfig = "http://jabber.org/protocol/muc#roomconfig";

module:hook("iq-set/bare/http://jabber.org/protocol/muc#owner:query", function(event)
	local form = event.stanza.tags[1]:get_child("x", "jabber:x:data");
	if not form or form.attr.type ~= "submit" then return; end
	for field in form:childtags("field") do
		if field.attr.var == "FORM_TYPE" then return; end
	end
	form:tag("field", { var = "FORM_TYPE", type = "hidden" }):text_tag("value", roomconfig):up();
end, 10);

module:hook("muc-config-form", function(event)
	table.insert(event.form, {
		name = "muc#roomconfig_maxusers";
		type = "text-single";
		label = "Maximum number of players";
		value = tostring(event.room._data.lobby_max_users or "");
	});
	table.insert(event.form, {
		name = "muc#roomconfig_passwordprotectedroom";
		type = "boolean";
		label = "Password protected";
		value = event.room._data.password ~= nil;
	});
end, 80);

module:hook("muc-config-submitted/muc#roomconfig_maxusers", function(event)
	event.room._data.lobby_max_users = tonumber(event.value);
end);

module:hook("muc-config-submitted/muc#roomconfig_passwordprotectedroom", function(event)
	if not event.value then event.room._data.password = nil; end
end);

module:hook("muc-occupant-pre-join", function(event)
	local room = event.room;
	local most = room._data.lobby_max_users;
	if not most then return; end
	local count = 0;
	for _ in room:each_occupant() do count = count + 1; end
	if count >= most then
		event.origin.send(st.error_reply(event.stanza, "cancel", "service-unavailable"));
		return true;
	end
end, 20);
