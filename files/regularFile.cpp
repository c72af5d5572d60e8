#include "regularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room is taken in multiples of eight bytes, since some files under /proc
// read only in such multiples, and a file whose size says 0 is read from one
// page on. A whole page for every file was most of the heap that a 100-byte
// word list took.
constexpr std::size_t page = std::size_t{4} << 10;
constexpr std::size_t read_unit = 8;

std::size_t roundedUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// 1048576 as "1.048.576", as Portuguese writes it.
std::string withThousands(std::size_t number)
{
    std::string digits = std::to_string(number);
    for (std::size_t i = digits.size(); i > 3; i -= 3)
        digits.insert(i - 3, 1, '.');
    return digits;
}

} // namespace

RegularFile::RegularFile(Refusal refusal, int error, std::size_t bound)
    : refused(refusal), error_number(error), most_bytes(bound)
{
}

// Plain pages. Read into huge pages (2 MiB, advised for transparent huge
// pages), the shipped list took 0.16 instead of 1.05 ms in a fresh process,
// but Play on two cores came and went between 1.3 and 2.1 times its floor
// from one run of the bench to the next (15.8 ms at worst), against a
// steady 1.14-1.15 on plain pages (medians of 21 rounds, in turns).
RegularFile::Bytes RegularFile::allocate(std::size_t size)
{
    return std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(size, 1));
}

RegularFile::RegularFile(Bytes bytes, std::size_t size)
    : buffer(std::move(bytes)), filled(size)
{
}

RegularFile::RegularFile(Descriptor opened, std::size_t stated_size)
    : file(std::move(opened))
    , stated(stated_size)
{
}

RegularFile::Descriptor& RegularFile::Descriptor::operator=(Descriptor&& other) noexcept
{
    std::swap(value, other.value);
    return *this;
}

RegularFile::Descriptor::~Descriptor()
{
    if (value >= 0)
        ::close(value);
}

RegularFile RegularFile::tooLarge(std::size_t most_bytes)
{
    return {Refusal::too_large, 0, most_bytes};
}

RegularFile RegularFile::open(const std::string& path)
{
    Descriptor opened{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (opened.value < 0)
        return {Refusal::system_error, errno, 0};
    struct stat info {};
    if (::fstat(opened.value, &info) != 0)
        return {Refusal::system_error, errno, 0};
    if (S_ISDIR(info.st_mode))
        return {Refusal::system_error, EISDIR, 0};
    if (!S_ISREG(info.st_mode))
        return {Refusal::not_regular, 0, 0};
    return {std::move(opened), static_cast<std::size_t>(info.st_size)};
}

RegularFile RegularFile::read(const std::string& path, std::size_t most_bytes)
{
    RegularFile opened = open(path);
    if (opened.refusal() != Refusal::none)
        return opened;
    const Descriptor file = std::move(opened.file);
    const std::size_t expected = opened.stated;
    if (expected > most_bytes)
        return {Refusal::too_large, 0, most_bytes};

    // The spare byte shows the end, or that the file grew; the loop ends
    // with room for it left.
    const std::size_t limit = roundedUp(most_bytes + 1, page);
    std::size_t room = std::min(limit, expected == 0 ? page : roundedUp(expected + 1, read_unit));
    Bytes bytes = RegularFile::allocate(room);
    std::size_t size = 0;
    while (size <= most_bytes) {
        if (size == room) {
            room = std::min(limit, 2 * room);
            Bytes larger = RegularFile::allocate(room);
            std::memcpy(larger.get(), bytes.get(), size);
            bytes = std::move(larger);
        }
        const ssize_t got = ::read(file.value, bytes.get() + size, room - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {Refusal::system_error, errno, most_bytes};
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    if (size > most_bytes)
        return {Refusal::too_large, 0, most_bytes};
    return {std::move(bytes), size};
}

RegularFile::Bytes RegularFile::release()
{
    filled = 0;
    return std::move(buffer);
}

std::string RegularFile::reason() const
{
    switch (refused) {
    case Refusal::none:
        break;
    case Refusal::system_error:
        return systemReason(error_number);
    case Refusal::not_regular:
        return "não é um arquivo comum";
    case Refusal::too_large:
        return "tem mais de " + withThousands(most_bytes) + " bytes";
    }
    return {};
}

std::string RegularFile::systemReason(int error_number)
{
    // The C library words these in English whatever the locale installed;
    // the errors that opening and reading a resource can meet.
    switch (error_number) {
    case ENOENT: return "o arquivo não existe";
    case EACCES: return "falta permissão para lê-lo";
    case EPERM: return "a operação não é permitida";
    case EISDIR: return "é uma pasta";
    case ENOTDIR: return "uma parte do caminho não é uma pasta";
    case ELOOP: return "o caminho tem ligações simbólicas demais";
    case ENAMETOOLONG: return "o nome é longo demais";
    case EMFILE:
    case ENFILE: return "há arquivos abertos demais";
    case EIO: return "houve um erro de leitura no disco";
    case ENOMEM: return "falta memória";
    case EOVERFLOW: return "é grande demais";
    default: break;
    }
    return "erro do sistema " + std::to_string(error_number) + " ("
        + std::generic_category().message(error_number) + ")";
}
