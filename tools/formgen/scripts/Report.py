# Report: a printed page layout. The title, the column heads and the foot print on every page;
# the body rows print on the page their place in the body falls on (three pages here).
