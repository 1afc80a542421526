#pragma once

#include <array>
#include <string>
#include <vector>

namespace suspectra {

// A suspect's record: first name, gender, then the attributes that suspect has.
using Record = std::vector<std::string>;

constexpr int SuspectCount = 16;

// The sixteen records in board order; row k-1 is suspect k (myArraya .. myArrayp).
const std::array<Record, SuspectCount> &suspectTable();

// The record of suspect k, 1 to 16.
const Record &suspectRecord(int k);

// The first name of suspect k, 1 to 16.
const std::string &suspectName(int k);

// The items of the attribute list (droplist) and of the name list (namelist), in list order.
const std::vector<std::string> &attributeList();
const std::vector<std::string> &nameList();

// True when any of the record's entries 1 to 9 equals text, exactly and case-sensitively.
bool recordContains(const Record &record, const std::string &text);

} // namespace suspectra
