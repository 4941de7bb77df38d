// The loaders that give the module's price series their data: a view of memory the module already
// exposes, a comma-separated price file, and one column of a binary series file aligned with the
// dates of "d".
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Functions.h"

namespace quendle {

namespace {

const char* const kSeriesNames[] = {"o", "h", "l", "c", "v", "m", "d", "t"};

// Whether [address, address + count) lies inside an array that one of the module's series holds:
// a script can only re-point a series at memory the module already shows it.
bool Exposed(PyObject* module, const double* address, int count) {
  for (const char* name : kSeriesNames) {
    const ChartDataObject* s = ModuleSeries(module, name);
    if (!s || !s->values || count > s->length) continue;
    const auto begin = reinterpret_cast<std::uintptr_t>(s->values);
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    if (at >= begin && (at - begin) % sizeof(double) == 0 &&
        (at - begin) / sizeof(double) + static_cast<std::uintptr_t>(count) <= static_cast<std::uintptr_t>(s->length))
      return true;
  }
  return false;
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

bool ReadInts(FILE* f, std::int32_t* out, std::size_t count) {
  unsigned char bytes[4];
  for (std::size_t i = 0; i < count; ++i) {
    if (std::fread(bytes, 1, 4, f) != 4) return false;
    out[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                       static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
  }
  return true;
}

}  // namespace

ChartDataObject* ModuleSeries(PyObject* module, const char* name) {
  PyObject* dict = module ? PyModule_GetDict(module) : nullptr;
  PyObject* o = dict ? PyDict_GetItemString(dict, name) : nullptr;
  return IsSeries(o) ? AsSeries(o) : nullptr;
}

// setdata(name, address, count): the series views `count` doubles at the address (not owned).
PyObject* SetData(PyObject* module, PyObject* args) {
  const char* name;
  PyObject* where;
  int count;
  if (!PyArg_ParseTuple(args, "sOi", &name, &where, &count) || !PyLong_Check(where)) return BadArgument();
  ChartDataObject* s = ModuleSeries(module, name);
  auto* address = static_cast<double*>(PyLong_AsVoidPtr(where));
  if (PyErr_Occurred() || !s || count < 0 || (count > 0 && !Exposed(module, address, count))) {
    PyErr_Clear();
    return BadArgument();
  }
  if (s->owns_values && s->values != address) std::free(s->values);
  s->values = count > 0 ? address : nullptr;
  s->length = count;
  s->owns_values = 0;
  s->older = 0;
  Py_RETURN_NONE;
}

// loaddatacsv(path): date, open, high, low, close and volume, newest bar first, into d o h l c v.
PyObject* LoadDataCsv(PyObject* module, PyObject* args) {
  const char* path;
  if (!PyArg_ParseTuple(args, "s", &path)) return BadArgument();
  ChartDataObject* targets[6];
  const char* const names[6] = {"d", "o", "h", "l", "c", "v"};
  for (int k = 0; k < 6; ++k)
    if (!(targets[k] = ModuleSeries(module, names[k]))) return BadArgument();
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "r"));
  if (!file) return PyErr_SetFromErrnoWithFilename(PyExc_OSError, path);
  // Lines longer than the buffer are read in pieces, each piece counting as a line.
  std::vector<std::array<double, 6>> rows;
  char line[512];
  char fields[6][512];
  while (std::fgets(line, sizeof line, file.get())) {
    const int found = std::sscanf(line, "%511[^,],%511[^,],%511[^,],%511[^,],%511[^,],%511[^,]", fields[0], fields[1],
                                  fields[2], fields[3], fields[4], fields[5]);
    if (found < 1) continue;
    std::array<double, 6> row{};
    for (int k = 0; k < found; ++k) row[k] = std::atof(fields[k]);
    if (!WithinMaxLength(static_cast<long long>(rows.size()) + 1)) return nullptr;
    rows.push_back(row);
  }
  for (int k = 0; k < 6; ++k) {
    ChartDataObject* s = targets[k];
    if (!Resize(s, static_cast<long long>(rows.size()), s->first_valid)) return nullptr;
    if (rows.empty()) s->owns_values = 1;
    for (std::size_t r = 0; r < rows.size(); ++r) s->values[r] = rows[r][k];
  }
  Py_RETURN_NONE;
}

// fromfile(path, multiplier, column): the column's values times the multiplier at the bars of "d"
// whose dates the file holds, 0.0 at the others; False when the file does not open.
PyObject* FromFile(PyObject* module, PyObject* args) {
  const char* path;
  double multiplier;
  int column;
  if (!PyArg_ParseTuple(args, "sdi", &path, &multiplier, &column)) return BadArgument();
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) Py_RETURN_FALSE;
  std::int32_t header[2];
  if (!ReadInts(file.get(), header, 2)) return BadArgument();
  const std::int32_t records = header[0], fieldCount = header[1];
  if (fieldCount < 2 || column < 1 || column >= fieldCount) return BadArgument();
  // The descriptors say nothing the loader needs; each must be there whole.
  char descriptor[20];
  for (std::int32_t i = 0; i < fieldCount; ++i)
    if (std::fread(descriptor, 1, sizeof descriptor, file.get()) != sizeof descriptor) return BadArgument();
  const ChartDataObject* dates = ModuleSeries(module, "d");
  const int n = dates ? dates->length : 0;
  if (n <= 0) return BadArgument();
  ChartDataObject* r = NewSeries(n, 0);
  if (!r) return nullptr;
  std::fill(r->values, r->values + n, 0.0);
  const auto dateAt = [&](int k) { return std::trunc(dates->values[k] + 0.5); };
  std::vector<std::int32_t> record(static_cast<std::size_t>(fieldCount));
  int k = n - 1;
  for (std::int32_t i = 0; i < records && k >= 0; ++i) {
    if (!ReadInts(file.get(), record.data(), record.size())) break;
    const double date = record[0], value = record[column] * multiplier;
    if (date < dateAt(k)) continue;
    while (k >= 0 && date > dateAt(k)) --k;
    if (k >= 0 && date == dateAt(k)) r->values[k--] = value;
  }
  return reinterpret_cast<PyObject*>(r);
}

}  // namespace quendle
