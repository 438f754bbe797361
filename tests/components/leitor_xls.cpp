/*
 * Pulls the Workbook stream out of a compound document and decodes its BIFF8 records into a
 * PastaXls. fluxoWorkbook reads the sector allocation table from the header and its extension
 * chain, then follows the directory's chain to the Workbook entry. It returns that entry's bytes,
 * cut to the size the entry gives. lerXls splits those bytes into records and reads formats, the
 * sheet name and the shared strings from the workbook part. It then jumps to the sheet's BOF at
 * the offset the sheet's record gives and fills in cells. Every malformed or unsupported structure
 * ends in std::runtime_error.
 */
#include "leitor_xls.h"

#include <cstring>
#include <stdexcept>

namespace teste {

namespace {

// Little-endian read that throws instead of reading past the end, so every field access below is
// bounded.
quint16 u16(const QByteArray& b, qsizetype p) {
    if (p + 2 > b.size()) throw std::runtime_error("leitura além do fim");
    return quint16(quint8(b[p])) | quint16(quint8(b[p + 1])) << 8;
}
quint32 u32(const QByteArray& b, qsizetype p) {
    return quint32(u16(b, p)) | quint32(u16(b, p + 2)) << 16;
}

QByteArray fluxoWorkbook(const QByteArray& a) {
    if (a.size() < 512 || a.left(8) != QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        throw std::runtime_error("não é um documento composto");
    // The sector size is stored as a power of two, and only 9 (512 bytes) is accepted; the fixed
    // 512 offsets below rely on that.
    if (u16(a, 0x1E) != 9) throw std::runtime_error("setor diferente de 512");
    auto setor = [&](quint32 s) {
        // Sector 0 starts after the 512-byte header, so sector 3 sits at 512 + 3*512 = 2048.
        const qsizetype p = 512 + qsizetype(s) * 512;
        if (p + 512 > a.size()) throw std::runtime_error("setor fora do arquivo");
        return a.mid(p, 512);
    };
    // Allocation table sectors: 109 in the header, the rest in the extension chain.
    QList<quint32> setoresFat;
    const quint32 nFat = u32(a, 0x2C);
    for (int i = 0; i < 109 && quint32(setoresFat.size()) < nFat; ++i) setoresFat << u32(a, 0x4C + i * 4);
    quint32 difat = u32(a, 0x44);
    // Each extension sector holds 127 table sector numbers, with the next extension sector in its
    // last four bytes.
    for (quint32 n = u32(a, 0x48); n > 0; --n) {
        const QByteArray s = setor(difat);
        for (int i = 0; i < 127 && quint32(setoresFat.size()) < nFat; ++i) setoresFat << u32(s, i * 4);
        difat = u32(s, 508);
    }
    QList<quint32> fat;
    for (quint32 s : setoresFat) {
        const QByteArray b = setor(s);
        for (int i = 0; i < 128; ++i) fat << u32(b, i * 4);
    }
    auto cadeia = [&](quint32 inicio) {
        QByteArray d;
        int guarda = 0;
        // A sector number beyond the table counts as end-of-chain. The guard throws once the chain
        // has more steps than the table has entries, which only a loop can cause.
        for (quint32 s = inicio; s != 0xFFFFFFFE; s = fat.value(s, 0xFFFFFFFE)) {
            if (++guarda > fat.size()) throw std::runtime_error("cadeia circular");
            d += setor(s);
        }
        return d;
    };
    const QByteArray dir = cadeia(u32(a, 0x30));
    // Directory entries are 128 bytes each. The name length at 64 counts bytes including the
    // terminator, so a length of 18 reads the 8 UTF-16 units of "Workbook".
    for (qsizetype p = 0; p + 128 <= dir.size(); p += 128) {
        const int tam = u16(dir, p + 64);
        QString nome;
        for (int i = 0; i + 2 < tam; i += 2) nome += QChar(u16(dir, p + i));
        if (nome == "Workbook" && quint8(dir[p + 66]) == 2) {
            const quint32 tamanho = u32(dir, p + 120);
            // Streams under 4096 bytes live in the mini stream, which this reader does not follow.
            if (tamanho < 4096) throw std::runtime_error("fluxo no mini fluxo não suportado");
            return cadeia(u32(dir, p + 116)).left(tamanho);
        }
    }
    throw std::runtime_error("sem fluxo Workbook");
}

} // namespace

bool PastaXls::ehData(int r, int c) const {
    // A missing cell comes back with xf -1 and so is never a date.
    const int xf = celulas.value({r, c}).xf;
    if (xf < 0 || xf >= formatosXf.size()) return false;
    const int f = formatosXf[xf];
    return (f >= 14 && f <= 22) || (f >= 45 && f <= 47);
}

PastaXls lerXls(const QByteArray& arquivo) {
    const QByteArray w = fluxoWorkbook(arquivo);
    PastaXls pasta;
    // Records, with each SST continuation kept apart (a split string restarts with its option byte).
    struct Reg {
        quint16 id;
        QByteArray corpo;
        qsizetype pos;
    };
    QList<Reg> regs;
    // Each record is a 2-byte id, a 2-byte length and then the body. pos keeps the record's stream
    // offset so it can be matched against the sheet offset later.
    for (qsizetype p = 0; p + 4 <= w.size();) {
        const quint16 id = u16(w, p), n = u16(w, p + 2);
        if (id == 0 && n == 0) break; // padding after the last record
        if (p + 4 + n > w.size()) throw std::runtime_error("registro corta o fluxo");
        regs.append({id, w.mid(p + 4, n), p});
        p += 4 + n;
    }
    if (regs.isEmpty() || regs[0].id != 0x0809 || u16(regs[0].corpo, 0) != 0x0600)
        throw std::runtime_error("não começa com BOF BIFF8");
    QList<QString> sst;
    quint32 posAba = 0;
    bool achouAba = false;
    for (qsizetype i = 0; i < regs.size(); ++i) {
        const Reg& r = regs[i];
        if (r.id == 0x00E0) pasta.formatosXf << u16(r.corpo, 2);
        if (r.id == 0x0085) {
            posAba = u32(r.corpo, 0);
            const int n = quint8(r.corpo[6]);
            const bool largo = quint8(r.corpo[7]) & 1;
            for (int k = 0; k < n; ++k)
                pasta.nomeAba += largo ? QChar(u16(r.corpo, 8 + k * 2)) : QChar(quint8(r.corpo[8 + k]));
            achouAba = true;
        }
        if (r.id == 0x00FC) {
            QList<QByteArray> partes{r.corpo};
            for (qsizetype j = i + 1; j < regs.size() && regs[j].id == 0x003C; ++j) partes << regs[j].corpo;
            qsizetype parte = 0, p = 8;
            const quint32 unicos = u32(r.corpo, 4);
            for (quint32 s = 0; s < unicos; ++s) {
                // A string's header never straddles records: if the last string ended exactly at a
                // part's end, the next one begins at the next part.
                if (p >= partes[parte].size()) {
                    ++parte;
                    p = 0;
                }
                const quint16 cch = u16(partes[parte], p);
                quint8 flags = quint8(partes[parte][p + 2]);
                if (flags & 0x0C) throw std::runtime_error("texto rico ou estendido não esperado");
                p += 3;
                QString t;
                while (t.size() < cch) {
                    if (p >= partes[parte].size()) {
                        ++parte;
                        if (parte >= partes.size()) throw std::runtime_error("SST incompleto");
                        p = 0;
                        // A continued string restarts with a fresh option byte, so its width can
                        // change partway, for example 3 one-byte characters then 2 two-byte ones.
                        flags = quint8(partes[parte][p++]);
                    }
                    if (flags & 1) {
                        t += QChar(u16(partes[parte], p));
                        p += 2;
                    } else {
                        t += QChar(quint8(partes[parte][p++]));
                    }
                }
                sst << t;
            }
        }
    }
    if (!achouAba) throw std::runtime_error("sem BOUNDSHEET");
    qsizetype i = 0;
    while (i < regs.size() && regs[i].pos != posAba) ++i;
    if (i == regs.size() || regs[i].id != 0x0809 || u16(regs[i].corpo, 2) != 0x0010)
        throw std::runtime_error("BOUNDSHEET não aponta para o BOF da planilha");
    for (++i; i < regs.size() && regs[i].id != 0x000A; ++i) {
        const Reg& r = regs[i];
        if (r.id == 0x0200) {
            pasta.linhas = int(u32(r.corpo, 4));
            pasta.colunas = u16(r.corpo, 10);
        } else if (r.id == 0x00FD) {
            // The body holds row, column, XF and then a 32-bit index into the shared strings read
            // above.
            const quint32 k = u32(r.corpo, 6);
            if (k >= quint32(sst.size())) throw std::runtime_error("índice SST fora da tabela");
            pasta.celulas[{u16(r.corpo, 0), u16(r.corpo, 2)}] = {sst[k], u16(r.corpo, 4)};
        } else if (r.id == 0x0203) {
            double d;
            // The double starts at body offset 6, and memcpy copies its bytes without aliasing.
            const QByteArray b = r.corpo.mid(6, 8);
            std::memcpy(&d, b.constData(), 8);
            pasta.celulas[{u16(r.corpo, 0), u16(r.corpo, 2)}] = {d, u16(r.corpo, 4)};
        }
    }
    return pasta;
}

} // namespace teste
