-- The supplies list sorts by the descriptions of five registries an item points to (identification,
-- family, group, NCM, warehouse). Read per item by key, such a description is known only once every
-- item of the kind was read: a title click on it sorted the whole registry before its first page.
--
-- A narrow table beside the item keeps the item's kind, situation and a copy of each of the five
-- descriptions, one index per copy after the kind and the situation and before the item's code (the
-- list's filter and its ordering made total by the key), so a title click reads its first page from
-- the index. Only the database writes it: the item's trigger on its insert or on a change of what
-- the copies depend on, the registries' triggers on a rename, in one statement over the narrow rows;
-- a deleted item takes its row along. The item itself is never written by a rename: its row
-- version, its change stamp and its history stay, and a rename of a registry row with a hundred
-- thousand items rewrites narrow rows with one index each instead of the items with all theirs.
CREATE TABLE kavro_mat.material_lista_descricao (
    codigo_material         integer NOT NULL,
    tipo_material           varchar(1) NOT NULL,
    situacao                varchar(1) NOT NULL,
    descricao_identificacao varchar(40),
    familia                 varchar(60),
    grupo                   varchar(60),
    codigo_ncm              varchar(10),
    nome_almoxarifado       varchar(40),
    CONSTRAINT material_lista_descricao_pk PRIMARY KEY (codigo_material),
    CONSTRAINT material_lista_descricao_material_fk FOREIGN KEY (codigo_material)
        REFERENCES kavro_mat.material ON DELETE CASCADE ON UPDATE CASCADE
);

-- The rows of the items there are, before the indexes.
INSERT INTO kavro_mat.material_lista_descricao (codigo_material, tipo_material, situacao, descricao_identificacao,
                                                familia, grupo, codigo_ncm, nome_almoxarifado)
SELECT m.codigo_material, m.tipo_material, m.situacao,
       (SELECT i.descricao FROM kavro_mat.identificacao i WHERE i.codigo_identificacao = m.codigo_identificacao),
       (SELECT f.nome FROM kavro_mat.familia f WHERE f.codigo_familia = m.codigo_familia),
       (SELECT g.nome FROM kavro_mat.grupo g WHERE g.codigo_familia = m.codigo_familia AND g.codigo_grupo = m.codigo_grupo),
       (SELECT cf.codigo_ncm FROM kavro_fis.classificacao_fiscal cf WHERE cf.id_classificacao_fiscal = m.id_classificacao_fiscal),
       (SELECT a.nome FROM kavro_mat.almoxarifado a WHERE a.codigo_almoxarifado = m.codigo_almoxarifado)
  FROM kavro_mat.material m;

CREATE INDEX material_lista_descricao_identificacao_ix
    ON kavro_mat.material_lista_descricao (tipo_material, situacao, descricao_identificacao, codigo_material);
CREATE INDEX material_lista_descricao_familia_ix
    ON kavro_mat.material_lista_descricao (tipo_material, situacao, familia, codigo_material);
CREATE INDEX material_lista_descricao_grupo_ix
    ON kavro_mat.material_lista_descricao (tipo_material, situacao, grupo, codigo_material);
CREATE INDEX material_lista_descricao_ncm_ix
    ON kavro_mat.material_lista_descricao (tipo_material, situacao, codigo_ncm, codigo_material);
CREATE INDEX material_lista_descricao_almoxarifado_ix
    ON kavro_mat.material_lista_descricao (tipo_material, situacao, nome_almoxarifado, codigo_material);

-- The item's row, written whole from the registries. The registry rows read are share-locked until
-- the item's transaction ends: a rename running at the same time either waits for this item and
-- then sees it among the registry row's items, or is waited for and its new description read here.
CREATE FUNCTION kavro_mat.material_lista_descricao_item() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_identificacao varchar(40);
    v_familia       varchar(60);
    v_grupo         varchar(60);
    v_ncm           varchar(10);
    v_almoxarifado  varchar(40);
BEGIN
    SELECT i.descricao INTO v_identificacao FROM kavro_mat.identificacao i
     WHERE i.codigo_identificacao = NEW.codigo_identificacao FOR SHARE;
    SELECT f.nome INTO v_familia FROM kavro_mat.familia f WHERE f.codigo_familia = NEW.codigo_familia FOR SHARE;
    SELECT g.nome INTO v_grupo FROM kavro_mat.grupo g
     WHERE g.codigo_familia = NEW.codigo_familia AND g.codigo_grupo = NEW.codigo_grupo FOR SHARE;
    SELECT cf.codigo_ncm INTO v_ncm FROM kavro_fis.classificacao_fiscal cf
     WHERE cf.id_classificacao_fiscal = NEW.id_classificacao_fiscal FOR SHARE;
    SELECT a.nome INTO v_almoxarifado FROM kavro_mat.almoxarifado a
     WHERE a.codigo_almoxarifado = NEW.codigo_almoxarifado FOR SHARE;
    INSERT INTO kavro_mat.material_lista_descricao AS l (codigo_material, tipo_material, situacao,
                                                         descricao_identificacao, familia, grupo, codigo_ncm,
                                                         nome_almoxarifado)
    VALUES (NEW.codigo_material, NEW.tipo_material, NEW.situacao, v_identificacao, v_familia, v_grupo, v_ncm,
            v_almoxarifado)
    ON CONFLICT (codigo_material) DO UPDATE
       SET tipo_material = EXCLUDED.tipo_material, situacao = EXCLUDED.situacao,
           descricao_identificacao = EXCLUDED.descricao_identificacao, familia = EXCLUDED.familia,
           grupo = EXCLUDED.grupo, codigo_ncm = EXCLUDED.codigo_ncm, nome_almoxarifado = EXCLUDED.nome_almoxarifado;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION kavro_mat.material_lista_descricao_item() FROM PUBLIC;

CREATE TRIGGER material_lista_descricao
    AFTER INSERT ON kavro_mat.material
    FOR EACH ROW EXECUTE FUNCTION kavro_mat.material_lista_descricao_item();
CREATE TRIGGER material_lista_descricao_alteracao
    AFTER UPDATE OF tipo_material, situacao, codigo_identificacao, codigo_familia, codigo_grupo,
                    id_classificacao_fiscal, codigo_almoxarifado ON kavro_mat.material
    FOR EACH ROW
    WHEN ((OLD.tipo_material, OLD.situacao, OLD.codigo_identificacao, OLD.codigo_familia, OLD.codigo_grupo,
           OLD.id_classificacao_fiscal, OLD.codigo_almoxarifado)
          IS DISTINCT FROM (NEW.tipo_material, NEW.situacao, NEW.codigo_identificacao, NEW.codigo_familia,
                            NEW.codigo_grupo, NEW.id_classificacao_fiscal, NEW.codigo_almoxarifado))
    EXECUTE FUNCTION kavro_mat.material_lista_descricao_item();

-- A renamed registry row gives its new description to its items' rows, in one statement each.
CREATE FUNCTION kavro_mat.identificacao_lista_descricao() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    UPDATE kavro_mat.material_lista_descricao l SET descricao_identificacao = NEW.descricao
      FROM kavro_mat.material m
     WHERE m.codigo_identificacao = NEW.codigo_identificacao AND l.codigo_material = m.codigo_material;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION kavro_mat.identificacao_lista_descricao() FROM PUBLIC;
CREATE TRIGGER identificacao_lista_descricao
    AFTER UPDATE OF descricao ON kavro_mat.identificacao
    FOR EACH ROW WHEN (OLD.descricao IS DISTINCT FROM NEW.descricao)
    EXECUTE FUNCTION kavro_mat.identificacao_lista_descricao();

CREATE FUNCTION kavro_mat.familia_lista_descricao() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    UPDATE kavro_mat.material_lista_descricao l SET familia = NEW.nome
      FROM kavro_mat.material m
     WHERE m.codigo_familia = NEW.codigo_familia AND l.codigo_material = m.codigo_material;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION kavro_mat.familia_lista_descricao() FROM PUBLIC;
CREATE TRIGGER familia_lista_descricao
    AFTER UPDATE OF nome ON kavro_mat.familia
    FOR EACH ROW WHEN (OLD.nome IS DISTINCT FROM NEW.nome)
    EXECUTE FUNCTION kavro_mat.familia_lista_descricao();

CREATE FUNCTION kavro_mat.grupo_lista_descricao() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    UPDATE kavro_mat.material_lista_descricao l SET grupo = NEW.nome
      FROM kavro_mat.material m
     WHERE m.codigo_familia = NEW.codigo_familia AND m.codigo_grupo = NEW.codigo_grupo
       AND l.codigo_material = m.codigo_material;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION kavro_mat.grupo_lista_descricao() FROM PUBLIC;
CREATE TRIGGER grupo_lista_descricao
    AFTER UPDATE OF nome ON kavro_mat.grupo
    FOR EACH ROW WHEN (OLD.nome IS DISTINCT FROM NEW.nome)
    EXECUTE FUNCTION kavro_mat.grupo_lista_descricao();

CREATE FUNCTION kavro_mat.classificacao_fiscal_lista_descricao() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    UPDATE kavro_mat.material_lista_descricao l SET codigo_ncm = NEW.codigo_ncm
      FROM kavro_mat.material m
     WHERE m.id_classificacao_fiscal = NEW.id_classificacao_fiscal AND l.codigo_material = m.codigo_material;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION kavro_mat.classificacao_fiscal_lista_descricao() FROM PUBLIC;
CREATE TRIGGER classificacao_fiscal_lista_descricao
    AFTER UPDATE OF codigo_ncm ON kavro_fis.classificacao_fiscal
    FOR EACH ROW WHEN (OLD.codigo_ncm IS DISTINCT FROM NEW.codigo_ncm)
    EXECUTE FUNCTION kavro_mat.classificacao_fiscal_lista_descricao();

CREATE FUNCTION kavro_mat.almoxarifado_lista_descricao() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    UPDATE kavro_mat.material_lista_descricao l SET nome_almoxarifado = NEW.nome
      FROM kavro_mat.material m
     WHERE m.codigo_almoxarifado = NEW.codigo_almoxarifado AND l.codigo_material = m.codigo_material;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION kavro_mat.almoxarifado_lista_descricao() FROM PUBLIC;
CREATE TRIGGER almoxarifado_lista_descricao
    AFTER UPDATE OF nome ON kavro_mat.almoxarifado
    FOR EACH ROW WHEN (OLD.nome IS DISTINCT FROM NEW.nome)
    EXECUTE FUNCTION kavro_mat.almoxarifado_lista_descricao();
