// Dialog answers for GUI tests: queued replies, and a record of what was asked.
#pragma once

#include "ui/dialogs.h"

#include <QPrinter>
#include <QStringList>
#include <deque>
#include <functional>

class TScriptedDialogs : public TDialogs {
  public:
    // Replies, used in order; a question with no reply left is cancelled.
    std::deque<std::optional<QString>> Inputs;
    std::deque<TAnswer> Answers;
    std::deque<std::optional<QString>> OpenNames;
    std::deque<std::optional<QString>> SaveNames;
    // Called with the printer; return false to cancel. Unset: cancel.
    std::function<bool(QPrinter&)> Print;

    // What was asked and shown.
    QStringList InputCaptions, InputPrompts, InputTexts;
    QStringList Errors;
    QStringList Warnings;
    QStringList Questions;
    QList<TFileQuestion> FileDialogs;

    std::optional<QString> InputLine(const QString& caption, const QString& prompt,
                                     const QString& text) override {
        InputCaptions << caption;
        InputPrompts << prompt;
        InputTexts << text;
        return Take(Inputs);
    }
    void Error(const QString& text) override { Errors << text; }
    void Warning(const QString& text) override { Warnings << text; }
    TAnswer Confirm(const QString& text) override {
        Questions << text;
        if (Answers.empty()) return TAnswer::Closed;
        TAnswer a = Answers.front();
        Answers.pop_front();
        return a;
    }
    std::optional<QString> OpenFileName(const TFileQuestion& question) override {
        FileDialogs << question;
        return Take(OpenNames);
    }
    std::optional<QString> SaveFileName(const TFileQuestion& question) override {
        FileDialogs << question;
        return Take(SaveNames);
    }
    bool PrintSetup(QPrinter& printer, int, int) override { return Print && Print(printer); }

  private:
    static std::optional<QString> Take(std::deque<std::optional<QString>>& queue) {
        if (queue.empty()) return std::nullopt;
        std::optional<QString> v;
        v.swap(queue.front()); // a plain copy trips a false -Wmaybe-uninitialized in GCC 12
        queue.pop_front();
        return v;
    }
};
