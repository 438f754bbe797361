#pragma once
// TF_PesquisaGlobal7: the library's shared pick list (one instance, F_PesquisaGlobal7, from load to
// LibExit). It always searches in the database and closes by itself when a search finds one row.
#include "components/pesquisa_base.h"

namespace cobranca {

class TF_PesquisaGlobal7 : public PesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget* parent = nullptr);

    // The chosen row's `ResultField` (1-based) column, or null when the user cancels.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField = QString());
    // Open without the modal show (Open = preparar, exec, concluir).
    void preparar(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField = QString());

    // A click on a column title: order by that column and reopen.
    void ordenarPor(int coluna);

protected:
    void pesquisar() override;

private:
    void reabrir();
};

// F_PesquisaGlobal7: the shared instance. The library creates it at load when a window system exists and
// frees it first in LibExit; loaded without one, it is made on first use once a QApplication exists.
// Null before load, after LibExit, and without a window system.
TF_PesquisaGlobal7* pesquisaGlobal7();

namespace detalhe {
// Load (`ativa` true: the instance may exist) and LibExit (false: freed, none made again).
void criarPesquisaGlobal7(bool ativa);
} // namespace detalhe

} // namespace cobranca
