/*
 * Keeps one base::CodePageConversion for the process and routes every code-page call to it,
 * replacing it whole whenever the code pages change. ScopedCodePages copies that conversion and
 * assigns it back when it is destroyed.
 */
#include "menu/MenuCodePages.h"

namespace kelmo::menu {

namespace {

base::CodePageConversion& InForce() {
    // Default-constructed on first use.
    static base::CodePageConversion conversion;
    return conversion;
}

} // namespace

void SetCodePages(int source, int target) {
    InForce() = base::CodePageConversion(source, target);
}

void SetDefaultCodePages() {
    InForce() = base::CodePageConversion();
}

const base::CodePageConversion& CurrentCodePages() {
    return InForce();
}

int SourceCodePage() {
    return InForce().Source();
}

int TargetCodePage() {
    return InForce().Target();
}

std::string ToTarget(std::string_view text) {
    return InForce().ToTarget(text);
}

std::string ToSource(std::string_view text) {
    return InForce().ToSource(text);
}

void ToTargetInPlace(std::string& text) {
    InForce().ToTargetInPlace(text);
}

void ToTarget(char& c) {
    c = InForce().ToTarget(c);
}

void ToSource(char& c) {
    c = InForce().ToSource(c);
}

// The whole conversion is kept, not just the ids.
ScopedCodePages::ScopedCodePages() : saved(InForce()) {}

ScopedCodePages::~ScopedCodePages() {
    InForce() = saved;
}

} // namespace kelmo::menu
