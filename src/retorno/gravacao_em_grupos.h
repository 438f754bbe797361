#pragma once
// Each staged line, or group of lines staged together, runs in its own savepoint, so one that fails leaves
// nothing of itself and the lines before it stand. Before the first one the frame's start step runs (the
// import routine's transaction, which then holds every line) and the return's error rows, which speak of
// the lines being replaced, go. A reader run without that step commits in groups: after a number of
// savepoints or a fraction of a second, whichever comes first, so the disk is synchronised once per group
// instead of twice per line.
#include <QElapsedTimer>
#include <QString>

namespace cobranca {
class Conexao;
class TF_ArquivoRetornoDetalhe;
} // namespace cobranca

namespace cobranca::retorno {

class GravacaoEmGrupos {
public:
    static constexpr int kLinhasPorGrupo = 500;
    static constexpr int kMilissegundosPorGrupo = 200;

    explicit GravacaoEmGrupos(TF_ArquivoRetornoDetalhe& f);
    // Commits what was written (an error that ends the file keeps the lines staged before it).
    ~GravacaoEmGrupos();

    void iniciarLinha();
    void concluirLinha();
    void desfazerLinha();
    // Commits the open group; errors reach the caller.
    void concluir();

private:
    void executar(const QString& sql);

    TF_ArquivoRetornoDetalhe& f_;
    Conexao& c_;
    bool iniciada_ = false;
    bool proprio_ = false; // the group's transaction is ours (none was open)
    bool linhaAberta_ = false;
    int linhas_ = 0;
    QElapsedTimer relogio_;
};

} // namespace cobranca::retorno
