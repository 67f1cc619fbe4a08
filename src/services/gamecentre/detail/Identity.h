#pragma once
// The player's game-centre identity as the deployment sets it. The page of the game centre would
// hand it over; this game takes it from its settings instead:
//   environment   PUSHRUN_GAMECENTRE_TOKEN, PUSHRUN_GAMECENTRE_UID
//   data folder   gamecentre.json: {"token": "<user token>", "uid": <user id>}
// An environment variable wins over the file, field by field. The token is never written to the
// log, and problems name the source and the field only (the uid is logged once taken).
#include <string>

#include "platform/text/Json.h"

namespace gamecentre_detail {

constexpr const char* kIdentityFile = "gamecentre.json";
constexpr const char* kTokenVariable = "PUSHRUN_GAMECENTRE_TOKEN";
constexpr const char* kUidVariable = "PUSHRUN_GAMECENTRE_UID";

// The identity message {"token": ..., "uid": ...} built from the settings; a field that is not
// set is left out. A uid given as decimal text goes in as a number, any other text as it stands.
platform::JsonValue LoadIdentityMessage(const std::string& dataDir);

}  // namespace gamecentre_detail
