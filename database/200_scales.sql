/* Scales: the half of a scale that all stations share (name, description). Every
   other option of a scale belongs to a station and lives in its settings file. */

create table SCALE (
  ID D_ID not null primary key,
  NAME D_TEXT50 not null,
  DESCRIPTION D_TEXT500,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);

create sequence GEN_SCALE;
alter sequence GEN_SCALE restart with 300;

set term ^ ;

/* How many rows refer to the scale: every column of every table that has a foreign
   key to SCALE counts, so tables added later (weighings, links, terminals) are
   counted without changing this procedure. The names come from the metadata; the id
   is a bound parameter. */
create procedure SCALE_REFERENCE_COUNT (ID D_ID)
returns (N integer)
as
declare variable REL varchar(63);
declare variable FLD varchar(63);
declare variable C integer;
begin
  N = 0;
  for select trim(d.RDB$RELATION_NAME), trim(s.RDB$FIELD_NAME)
      from RDB$REF_CONSTRAINTS rc
      join RDB$RELATION_CONSTRAINTS p on p.RDB$CONSTRAINT_NAME = rc.RDB$CONST_NAME_UQ
      join RDB$RELATION_CONSTRAINTS d on d.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME
      join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = d.RDB$INDEX_NAME
      where p.RDB$RELATION_NAME = 'SCALE'
      into :REL, :FLD
  do
  begin
    execute statement ('select count(*) from "' || replace(REL, '"', '""') || '" where "'
                       || replace(FLD, '"', '""') || '" = ?') (:ID)
      into :C;
    N = N + C;
  end
end^

/* Every scale that is not deleted, the built-in test scale included. */
create procedure SCALE_SELECT_LIST
returns (
  ID D_ID,
  NAME D_TEXT50,
  DESCRIPTION D_TEXT500,
  CREATION_DATE D_TIMESTAMP,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID)
as
begin
  for select s.ID, s.NAME, s.DESCRIPTION, s.CREATION_DATE, s.ID_AUTHOR, s.EDIT_DATE, s.ID_EDITOR
      from SCALE s
      where s.IS_DELETED = 0
      order by s.ID
      into :ID, :NAME, :DESCRIPTION, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR
  do
    suspend;
end^

/* STATUS 1 inserted (NEW_ID), 2 done, 4 not deleted because the scale is built in or
   referred to (the station then switches it off), -1 another scale has the name.
   Never 3: a scale added and deleted before it was saved answers 2. */
create procedure SCALE_INSERT_UPDATE (
  ID D_ID,
  NAME D_TEXT50,
  DESCRIPTION D_TEXT500,
  ID_USER D_ID,
  IS_DELETED D_FLAG)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable REFS integer;
begin
  NEW_ID = ID;
  if (coalesce(IS_DELETED, 0) = 0 and exists (
        select 1 from SCALE s
        where upper(s.NAME) = upper(:NAME) and s.ID <> :ID and s.IS_DELETED = 0)) then
  begin
    STATUS = -1;
    exit;
  end
  if (ID = 0) then
  begin
    if (IS_DELETED = 1) then
    begin
      STATUS = 2;
      exit;
    end
    NEW_ID = next value for GEN_SCALE;
    insert into SCALE (ID, NAME, DESCRIPTION, IS_DELETED, CREATION_DATE, ID_AUTHOR)
    values (:NEW_ID, :NAME, :DESCRIPTION, 0, current_timestamp, :ID_USER);
    STATUS = 1;
    exit;
  end
  STATUS = 2;
  if (IS_DELETED = 1) then
  begin
    REFS = 0;
    if (ID <= 300) then
      REFS = 1;
    else
      execute procedure SCALE_REFERENCE_COUNT (:ID) returning_values :REFS;
    if (REFS > 0) then
    begin
      IS_DELETED = 0;
      STATUS = 4;
    end
  end
  update SCALE set NAME = :NAME, DESCRIPTION = :DESCRIPTION, IS_DELETED = :IS_DELETED,
    EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
  where ID = :ID;
  if (row_count = 0) then
    STATUS = 0;
end^

set term ; ^

/* The built-in test scale: no indicator, its window simulates the weight. */
insert into SCALE (ID, NAME, DESCRIPTION, IS_DELETED, CREATION_DATE, ID_AUTHOR)
values (2, 'Test scale', 'Built-in test scale: simulated weight, no indicator', 0, current_timestamp, 1);

commit;
