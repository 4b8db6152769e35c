// Lays out the field a game started at a given second gets (the same
// generator, seeded with the clock's low 16 bits, the same placement) and
// prints its numbered squares, one "column row count" a line: a click on
// one of them opens that square alone. The benchmark uses it to time a
// click that opens one square on a real window.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "field/field.h"
#include "platform/random.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: field_probe SECONDS COLUMNS ROWS MINES\n");
        return 2;
    }
    long long seconds = std::atoll(argv[1]);
    columns = static_cast<int16_t>(std::atoi(argv[2]));
    rows = static_cast<int16_t>(std::atoi(argv[3]));
    auto mines = static_cast<int16_t>(std::atoi(argv[4]));
    std::vector<cell> cells(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    field = cells.data();
    random_seed(static_cast<uint16_t>(seconds & 0xFFFF));
    new_field(mines);
    for (int16_t c = 0; c < columns; c++) {
        for (int16_t r = 0; r < rows; r++) {
            uint8_t content = cell_at(c, r).content;
            if (content >= 1 && content <= 8) {
                std::printf("%d %d %d\n", c, r, content);
            }
        }
    }
    field = nullptr;
    return 0;
}
