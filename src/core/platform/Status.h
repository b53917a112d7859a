#pragma once

#include <QString>

// The outcome of an operation that can fail: success, or an error with its message
// (for a file: which file, which line, what was expected there).
class [[nodiscard]] Status
{
public:
    static Status Ok() { return Status(); }
    static Status Error(QString message)
    {
        Status status;
        status.failed = true;
        status.text = std::move(message);
        return status;
    }

    bool ok() const { return !failed; }
    explicit operator bool() const { return !failed; }
    const QString& message() const { return text; }

private:
    bool failed = false;
    QString text;
};
