#pragma once

// The command line of one workspace, kept alive for the application objects
// built from it, as main's restart loop builds them.

#include "ui/application.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class Launch {
public:
    explicit Launch(const QString& workspace)
    {
        for (const QByteArray& word : {QByteArray("palavex"), QByteArray("-w"), workspace.toUtf8()})
            words_.push_back(word);
        for (QByteArray& word : words_)
            argv_.push_back(word.data());
        argv_.push_back(nullptr);
    }
    // A fresh argc per object, as main's loop has.
    std::unique_ptr<Palavex> start()
    {
        argc_ = int(words_.size());
        return std::make_unique<Palavex>(argc_, argv_.data());
    }

private:
    std::vector<QByteArray> words_;
    std::vector<char*> argv_;
    int argc_ = 0;
};
