/*
 * Holds the sixteen suspect records in a table built on first use, and derives the name list from
 * it, while the attribute list is fixed on its own. Suspects are looked up by number from 1, and
 * recordContains is the one membership test every guess runs against a record.
 */
#include "suspects.h"

#include <algorithm>

namespace suspectra {

const std::array<Record, SuspectCount> &suspectTable()
{
    static const std::array<Record, SuspectCount> table = {{
        {"Milo", "male", "moustache", "dark hair", "smiling", "blue eyes"},
        {"Cosmo", "male", "glasses", "brown eyes", "smiling", "bald"},
        {"Wanda", "female", "glasses", "red hair", "smiling", "hat"},
        {"Hugo", "male", "freckles", "beard", "bald"},
        {"Greta", "female", "blonde hair", "hat", "smiling", "blue eyes"},
        {"Nadia", "female", "freckles", "red hair", "smiling", "earings", "brown eyes"},
        {"Vernon", "male", "freckles", "blonde hair", "brown eyes"},
        {"Rupert", "male", "hat", "dark hair", "earings"},
        {"Yusuf", "male", "earings", "smiling", "hat", "brown eyes"},
        {"Edith", "female", "red hair", "glasses"},
        {"Clive", "male", "moustache", "bald", "glasses", "smiling"},
        {"Lionel", "male", "blonde hair", "blue eyes", "earings", "smiling", "pony tail"},
        {"Ingrid", "female", "dark hair", "glasses", "freckles", "smiling", "pony tail"},
        {"Jasper", "male", "dark hair", "beard", "smiling"},
        {"Fiona", "female", "blonde hair", "blue eyes", "earings"},
        {"Mei-Ling", "female", "dark hair", "earings", "smiling", "pony tail"},
    }};
    return table;
}

const Record &suspectRecord(int k)
{
    // at() throws std::out_of_range for any k outside 1..16 instead of reading past the table.
    return suspectTable().at(static_cast<size_t>(k - 1));
}

const std::string &suspectName(int k)
{
    return suspectRecord(k).front();
}

const std::vector<std::string> &attributeList()
{
    // These labels must match the records' text exactly, since recordContains compares
    // case-sensitively.
    static const std::vector<std::string> items = {
        "male", "female", "smiling", "dark hair", "blonde hair", "red hair",
        "bald", "brown eyes", "blue eyes", "moustache", "freckles", "beard",
        "glasses", "hat", "earings", "pony tail",
    };
    return items;
}

const std::vector<std::string> &nameList()
{
    static const std::vector<std::string> items = [] {
        std::vector<std::string> names;
        // Names follow table order, so namelist index i is suspect i+1.
        for (const Record &r : suspectTable())
            names.push_back(r.front());
        return names;
    }();
    return items;
}

bool recordContains(const Record &record, const std::string &text)
{
    // Only the first nine entries take part; no record is that long, but the
    // rule is the game's, so it is kept.
    const size_t examined = std::min<size_t>(record.size(), 9);
    // The name and gender count as entries too, so one search serves name and attribute guesses
    // alike: recordContains(suspectRecord(1), "Milo") and recordContains(suspectRecord(1), "male")
    // are both true.
    return std::find(record.begin(), record.begin() + static_cast<long>(examined), text)
        != record.begin() + static_cast<long>(examined);
}

} // namespace suspectra
