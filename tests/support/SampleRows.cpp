/*
 * Holds the contact rows that sampleListRows repeats to fill lists of a requested length.
 */
#include "tests/support/SampleRows.h"

namespace tests {

// The eight texts stand in the order of kListCaptions. A field without a value is an empty string,
// not a null pointer, so it becomes a present but empty text. Fewer rows than kSampleRowCount
// would compile and leave null pointers at the end.
const char* const kSampleRows[kSampleRowCount][8] = {
    {"Ibrahim", "Joshua", "Ashley", "7738 Sunset Ter, Columbus, OH 43215", "(614) 414-1537",
     "(614) 599-7090", "(414) 472-3748", "joshua.ibrahim@example.com"},
    {"Underwood", "Mary", "Andrew (Amelia)", "6916 River Rd, Springfield, IL 62704",
     "(217) 427-7174", "", "(919) 436-3584", "mary.underwood@example.net"},
    {"Baker", "Mark", "", "83490 Saint Bartholomew's Churchyard Lane, Apt 8C, Ann Arbor, MI 48104",
     "", "", "(303) 719-3110", "mark.baker@mail.example.com"},
    {"Montgomery-Smythe", "William", "", "485 Hillcrest Blvd, Ann Arbor, MI 48104",
     "(734) 920-9718", "(734) 862-2791 x3818", "", "william.montgomery-smythe@example.org"},
    {"Rasmussen", "Daniel", "Carlos (Mia, Mason, Sophia)", "1032 Oak St, Springfield, IL 62704", "",
     "", "", "daniel.rasmussen@example.org"},
    {"Chen", "Patricia", "", "3275 Park Pl, Shorewood Heights, WI 53211", "(414) 565-6789",
     "(414) 751-8849", "(414) 814-0458", "patricia.chen@example.org"},
};

} // namespace tests
