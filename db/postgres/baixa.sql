-- Receipts and instructions name an existing title, as the host's foreign keys demand: a return line
-- whose title was not found fails instead of recording money against no title.

CREATE FUNCTION norva_fin.tg_exige_titulo() RETURNS TRIGGER
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM norva_fin.titulo_receber t
                   WHERE t.sequencial_titulo_receber = NEW.sequencial_titulo_receber) THEN
        RAISE EXCEPTION 'Restrição de integridade violada: título a receber inexistente.';
    END IF;
    RETURN NEW;
END;
$$;

CREATE TRIGGER tg_recebimento_titulo_titulo BEFORE INSERT ON norva_fin.recebimento_titulo
FOR EACH ROW EXECUTE FUNCTION norva_fin.tg_exige_titulo();

CREATE TRIGGER tg_recebimento_fatura_titulo BEFORE INSERT ON norva_fin.recebimento_fatura
FOR EACH ROW EXECUTE FUNCTION norva_fin.tg_exige_titulo();

CREATE TRIGGER tg_instrucao_titulo_titulo BEFORE INSERT ON norva_fin.instrucao_titulo
FOR EACH ROW EXECUTE FUNCTION norva_fin.tg_exige_titulo();
