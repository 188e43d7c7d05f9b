#ifndef VEMO_WARTECURSOR_H
#define VEMO_WARTECURSOR_H

// The wait cursor over the whole application while long work runs: set on
// construction, taken back once, by restore() (before a message box, say)
// or at the latest by the destructor. Cursors set by others stay as they
// were.
class WarteCursor
{
public:
    WarteCursor();
    ~WarteCursor();
    WarteCursor(const WarteCursor&) = delete;
    WarteCursor& operator=(const WarteCursor&) = delete;

    void restore();

private:
    bool gesetzt = true;
};

#endif
