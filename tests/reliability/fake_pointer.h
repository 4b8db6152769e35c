// Fake pointer input through the X test extension, from a connection of the
// test's own: moves and clicks go into the server as fast as it takes them,
// as if from a real mouse, far faster than a program per action could.
#pragma once

#include <string>

class fake_pointer {
public:
    explicit fake_pointer(const std::string& display);
    ~fake_pointer();
    fake_pointer(const fake_pointer&) = delete;
    fake_pointer& operator=(const fake_pointer&) = delete;

    // Connected, and the server has the extension.
    bool usable() const;
    // To (x, y) on the X screen.
    void move_to(int x, int y);
    // Press and release; X button 1 is the left button, 3 the right one.
    void click(unsigned button);
    // Returns once the server has taken every request sent so far, so every
    // event they make is on its way to the game.
    void sync();

private:
    void* display_;
};
