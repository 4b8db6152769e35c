// Writes the usage text the program must show when started as "minehunt"
// to standard output, so the browser test can hold the page's text against
// the same bytes the other tests use.
#include <cstdio>
#include <string>

#include "support/usage_text.h"

int main()
{
    std::string text = usage_text("minehunt");
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
