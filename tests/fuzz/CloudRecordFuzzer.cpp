// The cloud score record decoder: any reply text of the database. Decoding
// never throws; a record read has a balance of zero or more, and writing it
// again gives a text that reads back to the same balance.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "online/cloud/UserClass.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::CaptureLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const UserClassRead read = UserClass::FromJson(text);
    switch (read.kind) {
        case UserClassRead::Kind::Record: {
            if (read.record.coin < 0) tw::fuzz::Finding("a record read with a negative balance");
            const UserClassRead again = UserClass::FromJson(read.record.ToJson());
            if (again.kind != UserClassRead::Kind::Record || again.record.coin != read.record.coin)
                tw::fuzz::Finding("a record written back does not read the same");
            break;
        }
        case UserClassRead::Kind::Invalid:
            if (read.problem.empty()) tw::fuzz::Finding("a refused record without a reason");
            break;
        case UserClassRead::Kind::Missing: break;
    }
    tw::Log::Drain();
    return 0;
}
