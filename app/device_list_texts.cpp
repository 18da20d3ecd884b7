/*
 * Turns a discovery result into the device list's items and the status line's text; a search that
 * found no unit gives the single item "No Device Found" and the status "No Device Connected".
 */
#include "app/device_list_texts.h"

#include "link/text_codec.h"

namespace brenvik {

std::vector<std::u16string> DeviceListItems(const DiscoveryResult& result) {
    if (result.units.empty()) {
        return {u"No Device Found"};
    }
    std::vector<std::u16string> items;
    items.reserve(result.units.size());
    for (const DiscoveredUnit& unit : result.units) {
        std::u16string item = DisplayModelName(unit.modelName);
        // A unit whose entry has no IP is listed by its model name alone, with no trailing
        // underscore.
        if (!unit.entry.Ip().empty()) {
            item.append(u"_").append(ToU16(unit.entry.Ip()));
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::string DeviceStatusText(const DiscoveryResult& result) {
    // Counts every unit in the result; three units read "Connected - 3".
    return result.units.empty() ? "No Device Connected" : "Connected - " + std::to_string(result.units.size());
}

} // namespace brenvik
