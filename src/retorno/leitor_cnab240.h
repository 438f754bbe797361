#pragma once
// The CNAB 240 return readers: a title comes in two lines, segment T (the title, its keys and the
// occurrence) and the segment U right after it (amounts and dates). The engine stages one row per title
// from both together, so a U never touches another title's row; the lines it cannot pair (a T without
// its U, a U without its T, segments other than T and U) are left out and noted in the return's error
// log. Before anything is staged the file is checked: a CNAB 240 return of the reader's bank, every lot
// with as many records as its trailer says.
#include "retorno/leitor_cnab400.h"

namespace cobranca::retorno {

class ArquivoTexto;

struct DescritorCnab240 {
    std::vector<int> itens; // layout items read as CNAB 240
    std::vector<Campo> camposT, camposU;
    // Fields read elsewhere for one bank (0: any) or one layout item (-1: any), in order; each takes the
    // place of the field of the same column.
    struct Variacao {
        int banco;
        int item;
        std::vector<Campo> campos;
    };
    std::vector<Variacao> variacoes;
    // The occurrences that set EXECUTA_MOV_BANCARIO: of the bank's row, else of the row of bank 0.
    struct Liquidacao {
        int banco;
        std::vector<int> ocorrencias;
    };
    std::vector<Liquidacao> liquidam;

    bool le(int item) const;
    // The fields of segments T and U for the bank and item.
    std::pair<std::vector<Campo>, std::vector<Campo>> campos(int banco, int item) const;
    bool liquida(int banco, double ocorrencia) const;
};

// One title (its T and U) or one line left out, as the reading finds them.
struct ItemCnab240 {
    enum Tipo { Titulo, Ignorada } tipo = Titulo;
    int linhaT = 0, linhaU = 0; // lines in the file (1-based); a line left out is linhaT
    LinhaDetalhe valores;       // a title's fields; `linha` is the title's number in the file
    QString creditoLote;        // positions 200–207 of the lot header
    QString nota;               // why a line was left out
};

// Pairs the segments of a file, line by line. Never touches the database.
class LeituraCnab240 {
public:
    LeituraCnab240(std::vector<Campo> camposT, std::vector<Campo> camposU,
                   int anoAtual = QDate::currentDate().year());
    // Reads line `numero`; what it completes goes to `saida`.
    void linha(int numero, const QString& texto, std::vector<ItemCnab240>& saida);
    // The end of the file: a T still waiting for its U is left out.
    void fim(std::vector<ItemCnab240>& saida);

private:
    void semU(std::vector<ItemCnab240>& saida);
    bool segue(const QString& sequenciaU) const;

    std::vector<Campo> camposT_, camposU_;
    int anoAtual_;
    QString creditoLote_;
    int titulos_ = 0;
    bool pendente_ = false;
    ItemCnab240 t_;
    QString sequenciaT_;
};

// Why the file is not a CNAB 240 return of `banco` for these fields (read to its end); empty when it is.
// What it takes but the import should note (a lot longer than its trailer says) goes to `avisos`, by
// line.
QString motivoRecusaCnab240(int banco, const std::vector<Campo>& camposT, const std::vector<Campo>& camposU,
                            ArquivoTexto& arquivo, std::vector<std::pair<int, QString>>* avisos = nullptr);

// The import of the frame's file by a reader with a CNAB 240 part.
void lerArquivoCnab240(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d);

} // namespace cobranca::retorno
