#pragma once
// The progress kept twice in the page: the store's SQLite file, copied into the browser's
// IndexedDB now and then (an asynchronous copy that a reload or a closed tab can cut short),
// and a journal of every value, written to the page's local storage at once on each save. At
// start the journal is laid over the file, so the last change is never lost.
#include <string>

namespace recess {

class ProgressStore;

// Every value of the store as a JSON object {"key": value, ...}.
std::string progress_journal(const ProgressStore& store);

// Sets the journal's values into the store and returns how many differed. Text that is not
// such an object changes nothing and says why in `error`; entries whose value is not a 32-bit
// integer are skipped and named there.
int apply_progress_journal(ProgressStore& store, const std::string& journal, std::string* error);

}  // namespace recess
