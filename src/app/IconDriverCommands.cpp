// Driver command "icon": writes the game's icon at a size as a PNG (the build
// renders the desktop icons with it).
#include "app/App.h"
#include "app/DriverCommands.h"
#include "match/AppIconArt.h"
#include "platform/ImageCodec.h"

using nlohmann::json;

TW_DRIVER_COMMAND("icon", [](const json& req, App&) {
    const double size = DriverCommands::Number(req, "size");
    if (!(size >= 16 && size <= 2048) || double(int(size)) != size)
        throw DriverError("size must be a whole number of pixels from 16 to 2048");
    const std::string path = DriverCommands::String(req, "path");
    std::string error;
    if (!tw::WritePng(AppIconArt(int(size)), path, &error)) throw DriverError(error);
    return json{{"path", path}, {"size", int(size)}};
});
