#pragma once
// The edit journal: an edit that rewrites records of the contest file (a
// callsign change re-decides the dupes and multipliers of other QSOs) first
// writes the new records and their places to a small file beside it,
// NAME.JNL, and makes that durable; only then do the records go over the
// contest file, and once the file is synced the journal is removed. Killed
// anywhere in between, the file holds some of the new records and some old
// ones, and the journal holds them all: a program that opens the contest file
// and finds a whole journal writes its records in, so the edit reaches the
// file whole. A torn journal (killed while it was written) is removed: the
// file was not touched yet. So is one from before the file last changed
// length (its removal was lost and QSOs were logged since).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// NAME.JNL beside NAME.ALL (the extension replaced in the case of the name).
std::string editJournalPath(const std::string& contestPath);

struct EditJournal {
  struct Record {
    int number = 0;    // record number in the file, 1 = the header
    std::string line;  // the 54 characters and CR LF
  };
  long long fileLength = 0;  // the contest file's length when the edit began
  std::vector<Record> records;
};

// The journal's bytes: a first line with the file length and the number of
// records, each record behind its number, and a last line with a checksum of
// everything before it, so a journal cut short or half-written reads as torn.
std::string formatJournal(const EditJournal& journal);
// nullopt when the bytes are not a whole journal.
std::optional<EditJournal> parseJournal(std::string_view bytes);

// Writes the journal and makes it durable, its folder entry included; a
// journal that could not be made whole is removed again. False with the reason.
bool writeJournal(const std::string& path, const EditJournal& journal, std::string& error);
// Removes a journal; true when it is gone. One left behind by a finished
// edit holds only what the file holds, or is stale and dropped later.
bool removeJournal(const std::string& path);

// The records of a whole journal put into the bytes of the contest file it
// belongs to, for a reader that cannot write the file; false, with the bytes
// unchanged, when there is no such journal.
bool overlayEditJournal(const std::string& contestPath, std::string& bytes);

enum class JournalFound {
  None,     // no journal: the file is as the last edit left it
  Applied,  // a whole journal's records were written into the file
  Dropped,  // a torn or stale journal was removed; the file is as it was
  Failed,   // a whole journal could not be written into the file (error says why)
};
// What each program does before it reads the contest file.
JournalFound settleEditJournal(const std::string& contestPath, std::string& error);

}  // namespace qz
