// Errors stop at the slot: where a signal enters screen code, the work runs guarded, and an error
// it throws ends that one operation with the program's error dialog. Nothing is thrown through
// Qt's event loop, which does not support exceptions.
#pragma once

#include <concepts>
#include <exception>
#include <utility>

// The error dialog for an error that ended an operation: its message, or a general text for an
// error that carries none.
void ShowErrorDialog(const std::exception& e);
void ShowUnexpectedErrorDialog();

template <class Work>
void RunGuarded(Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
    } catch (const std::exception& e) {
        ShowErrorDialog(e);
    } catch (...) {
        ShowUnexpectedErrorDialog();
    }
}

// A slot for connect() that runs guarded; it takes the signal's arguments the slot accepts:
//   connect(button, &QToolButton::clicked, this, Guarded([this] { btnAddUpdateClick(); }));
template <class Slot>
auto Guarded(Slot slot) {
    return [slot = std::move(slot)]<class... Args>(Args&&... args) mutable
        requires std::invocable<Slot&, Args...>
    { RunGuarded([&] { slot(std::forward<Args>(args)...); }); };
}
