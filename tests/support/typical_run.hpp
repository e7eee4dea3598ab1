// SPDX-License-Identifier: MIT

// Every front end is checked with this dialogue: 2x + y = 3, x + 3y = 5.
#pragma once

#include <string>
#include <vector>

namespace tevlan::testing {

// The answers, in the order they are asked for.
inline const std::vector<std::string> kTypicalAnswers = {"2", "2", "1", "3", "1", "3", "5"};

// The screen rows it leaves, trailing blanks removed, from row 1 down; the rows below are blank.
inline const std::vector<std::string> kTypicalScreen = {"uravn? 2",
                                                        "a( 1 , 1 )? 2",
                                                        "a( 1 , 2 )? 1",
                                                        "b? 3",
                                                        "a( 2 , 1 )? 1",
                                                        "a( 2 , 2 )? 3",
                                                        "b? 5",
                                                        " 1  .5  1.5",
                                                        "",
                                                        " 0  2.5  3.5",
                                                        "",
                                                        " 1  .5  1.5",
                                                        "",
                                                        " 0  1  1.4",
                                                        "",
                                                        " 1  0  .8",
                                                        "",
                                                        " 0  1  1.4",
                                                        "",
                                                        "U 1 = .8",
                                                        "U 2 = 1.4"};

// The bytes it writes with both streams redirected.
inline const std::string kTypicalTranscript =
    "uravn? 2\r\na( 1 , 1 )? 2\r\na( 1 , 2 )? 1\r\nb? 3\r\na( 2 , 1 )? 1\r\na( 2 , 2 )? 3\r\n"
    "b? 5\r\n 1  .5  1.5 \r\n\r\n 0  2.5  3.5 \r\n\r\n 1  .5  1.5 \r\n\r\n 0  1  1.4 \r\n\r\n"
    " 1  0  .8 \r\n\r\n 0  1  1.4 \r\n\r\nU 1 = .8 \r\nU 2 = 1.4 \r\n";

}  // namespace tevlan::testing
