#include "style/declaration_match.h"

#include "options/cleaning_options.h"
#include "options/property_table.h"
#include "style/letter_case.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace qb {

namespace {

bool isBlank(char c) {
    // The cast keeps bytes above 127 from turning negative where char is signed, which would make
    // them blanks.
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view withoutLeadingBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view withoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The bytes that matter when looking for the ";" that ends a declaration.
constexpr std::array<bool, 256> kDeclarationMarks = [] {
    std::array<bool, 256> marks{};
    for (const char c : {';', '\'', '"', '(', ')'}) {
        marks[static_cast<unsigned char>(c)] = true;
    }
    return marks;
}();

// Where the declaration that starts at `from` ends: its ";" outside quotes and parentheses, or
// the end of the block. `open` tells a declaration that reached the end of the block inside a
// quote or a parenthesis.
std::size_t declarationEnd(std::string_view block, std::size_t from, bool& open) {
    char quote = 0;
    int depth = 0;
    for (std::size_t i = from; i < block.size(); ++i) {
        const char c = block[i];
        if (!kDeclarationMarks[static_cast<unsigned char>(c)]) {
            continue;
        }
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            depth = std::max(depth - 1, 0);
        } else if (c == ';' && depth == 0) {
            return i;
        }
    }
    open = quote != 0 || depth > 0;
    return block.size();
}

// The property a declaration names: its text before the first ":", without blanks at either end
// (the declaration starts with no blanks). Empty when there is no ":".
std::string_view propertyName(std::string_view declaration) {
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) {
        return {};
    }
    return withoutTrailingBlanks(declaration.substr(0, colon));
}

} // namespace

KeptProperties::KeptProperties(const CleaningOptions& options) {
    for (const PropertySwitch& entry : propertySwitches()) {
        if (options.*entry.member) {
            // Names are grouped by length, so a property of 5 letters needs at least 6 groups.
            if (byLength_.size() <= entry.property.size()) {
                byLength_.resize(entry.property.size() + 1);
            }
            byLength_[entry.property.size()].push_back({entry.property, entry.box});
        }
    }
}

int KeptProperties::slotOf(std::string_view name) const {
    // Also covers the case where no property is kept and there are no groups.
    if (name.size() >= byLength_.size()) {
        return 0;
    }
    for (const Entry& entry : byLength_[name.size()]) {
        // Both names have the same length here, so the comparison stays in bounds. Only the name
        // from the block is lowered; the table's spelling is compared as it stands.
        if (std::equal(name.begin(), name.end(), entry.property.begin(),
                       [](char a, char b) { return asciiLower(a) == b; })) {
            return entry.slot;
        }
    }
    return 0;
}

std::size_t keepDeclarations(std::string_view block, const KeptProperties& properties,
                             StyleSheet& sheet) {
    // The kept declarations by slot: at most one per slot.
    std::array<std::string_view, kHighestPropertySlot + 1> bySlot{};
    std::bitset<kHighestPropertySlot + 1> taken;
    for (std::size_t from = 0; from < block.size();) {
        bool open = false;
        const std::size_t end = declarationEnd(block, from, open);
        if (open) {
            break;
        }
        std::string_view text = withoutLeadingBlanks(block.substr(from, end - from));
        if (end == block.size()) {
            text = withoutTrailingBlanks(text);
        }
        // A property declared again replaces what it was declared before, as in a browser.
        const auto slot = static_cast<std::size_t>(properties.slotOf(propertyName(text)));
        if (slot != 0) {
            taken.set(slot);
            bySlot[slot] = text;
        }
        from = end + 1;
    }
    for (std::size_t slot = 1; slot < bySlot.size(); ++slot) {
        if (taken.test(slot)) {
            sheet.declarations.push_back(sheet.declarationTexts.keep(bySlot[slot]));
        }
    }
    return taken.count();
}

} // namespace qb
