#!/bin/sh
# Strips an installed binary the way Debian's packaging helpers do: the symbols, and the
# compiler's notes in .comment and .note, which a packaged program has no use for.
exec strip --remove-section=.comment --remove-section=.note "$@"
