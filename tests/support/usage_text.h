// The usage text exactly as the program must write it, with its CR LF pairs,
// lone LFs and runs of spaces, for the name it was started under.
#pragma once

#include <string>

inline std::string usage_text(const std::string& name)
{
    return "Usage is: " + name +
           " [x] [y] [m]\r\n\nWhere x is the horizontal size (0:use default)\r\n      y is the vertical size   "
           "(0:use default)\r\n      m is the number of mines (0:use 16% of total)\r\n\n Left mouse button: Open the "
           "square\r\nRight mouse button: Mark the square\r\n                    -The first time puts a 'mine' "
           "mark\r\n                    -The second time puts a 'possible mine' mark\r\n                    -The "
           "third time unmarks the square\r\nLeft+Right buttons: Open the surrounded squares only if the count of "
           "mines\r\n                     is equal to the number in the square\r\n\n           ESC key: "
           "Abort\r\n         Other key: New game\r\n";
}
