#pragma once
// A reader of .xls workbooks written from the file format's description (compound document, BIFF8
// records), independent of the library's writer: the export round trip reads back what was written.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace teste {

struct CelulaXls {
    QVariant valor; // QString or double
    int xf = -1;    // cell format record
};

struct PastaXls {
    QString nomeAba;
    QMap<QPair<int, int>, CelulaXls> celulas; // (row, column)
    QList<int> formatosXf;                    // number format of each XF record
    int linhas = 0, colunas = 0;              // from the sheet's dimensions
    QVariant valor(int r, int c) const { return celulas.value({r, c}).valor; }
    bool ehData(int r, int c) const;
};

// Throws std::runtime_error on anything malformed.
PastaXls lerXls(const QByteArray& arquivo);

} // namespace teste
