#pragma once

#include "writers/fragments.h"

namespace pagimar {

// The five service templates. Each appends the whole template to `lines` and keeps what
// the list already holds.
void CriarBlig(const PageInputs& in, LineList& lines);
void CriarBlogger(const PageInputs& in, LineList& lines);
void CriarTheblog(const PageInputs& in, LineList& lines);
void CriarUol(const PageInputs& in, LineList& lines);
void CriarWeblog(const PageInputs& in, LineList& lines);

} // namespace pagimar
